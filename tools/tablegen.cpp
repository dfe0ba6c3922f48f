// tablegen: draws the two syllable table pictures, hiragana-table.png and
// katakana-table.png, and the two yōon tables, hiragana-yoon-table.png and
// katakana-yoon-table.png, into the folder given on the command line.
// Fonts come by family name through fontconfig: IPAGothic for the glyphs and
// marks, PT Serif and PT Serif Bold for the readings and legend words.
// Exit status: 0 done, 1 failed, 2 wrong arguments, 3 a font is not installed.

#include <QImage>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <stdexcept>

#include "FontFile.h"
#include "InkText.h"
#include "TableLayout.h"
#include "YoonTableLayout.h"

namespace {

using namespace siloma::tools;

constexpr int ExitFontMissing = 3;

struct MissingFont : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct FontName {
    const char* family;
    const char* style;
};

FontName fontNameOf(Typeface typeface)
{
    switch (typeface) {
    case Typeface::Gothic: return {"IPAGothic", "Regular"};
    case Typeface::Serif: return {"PT Serif", "Regular"};
    case Typeface::SerifBold: return {"PT Serif", "Bold"};
    }
    throw std::logic_error("unknown typeface");
}

// The three faces, opened once for both pictures.
class Faces {
public:
    Faces()
    {
        for (Typeface t : {Typeface::Gothic, Typeface::Serif, Typeface::SerifBold}) {
            const FontName name = fontNameOf(t);
            auto file = FontFile::locate(name.family, name.style);
            if (!file)
                throw MissingFont(std::string("font \"") + name.family + "\" (" + name.style
                                  + ") is not installed (Debian: fonts-ipafont-gothic, fonts-paratype)");
            fonts_[t] = std::make_unique<FontFile>(*file);
        }
    }
    FT_Face operator[](Typeface t) const { return fonts_.at(t)->face(); }

private:
    std::map<Typeface, std::unique_ptr<FontFile>> fonts_;
};

// How far below the baseline the line lies on which the glyphs stand: the depth
// that at least a tenth of them reach. A lone hook (す, ず) may dip a pixel
// below the line, as it would in print, without lifting every other glyph.
int lineDepth(const std::vector<InkText>& glyphs)
{
    std::vector<int> bottoms;
    for (const InkText& glyph : glyphs)
        bottoms.push_back(glyph.bottom());
    std::sort(bottoms.begin(), bottoms.end(), std::greater<>());
    return bottoms.at(bottoms.size() / 10);
}

GreyPage drawTable(const TableLayout& layout, const Faces& faces)
{
    GreyPage page(TablePictureSize, TablePictureSize);

    std::vector<InkText> glyphs;
    for (const TableCell& cell : layout.cells)
        glyphs.push_back(renderInk(faces[Typeface::Gothic], layout.glyphSize, std::u32string(1, cell.glyph)));
    const int deepest = lineDepth(glyphs);

    for (size_t i = 0; i < layout.cells.size(); ++i) {
        const TableCell& cell = layout.cells[i];
        const InkText& glyph = glyphs[i];
        stamp(page, glyph, cell.x + glyph.left, cell.glyphLine - deepest + glyph.top);
        const InkText reading = renderInk(faces[Typeface::Serif], layout.readingSize, cell.reading);
        stamp(page, reading, cell.readingX, cell.readingBaseline + reading.top);
    }

    for (const LegendItem& item : layout.legend) {
        const InkText ink = renderInk(faces[item.typeface], item.size, item.text);
        const int boxWidth = item.box.right - item.box.left + 1;
        stamp(page, ink, item.box.left + (boxWidth - ink.width) / 2, item.box.top);
    }
    return page;
}

GreyPage drawYoonTable(const YoonTableLayout& layout, const Faces& faces)
{
    GreyPage page(TablePictureSize, TablePictureSize);
    // Each yōon set as one text: the small kana at its own size and place.
    std::vector<InkText> glyphs;
    for (const YoonTableCell& cell : layout.cells)
        glyphs.push_back(renderInk(faces[Typeface::Gothic], layout.glyphSize, cell.kana));
    const int deepest = lineDepth(glyphs);
    for (size_t i = 0; i < layout.cells.size(); ++i) {
        const YoonTableCell& cell = layout.cells[i];
        const InkText& glyph = glyphs[i];
        stamp(page, glyph, cell.x + glyph.left, cell.glyphLine - deepest + glyph.top);
        const InkText reading = renderInk(faces[Typeface::Serif], layout.readingSize, cell.reading);
        stamp(page, reading, cell.x, cell.readingBaseline + reading.top);
    }
    return page;
}

void savePng(const GreyPage& page, const std::filesystem::path& file)
{
    QImage image(page.width, page.height, QImage::Format_Grayscale8);
    for (int y = 0; y < page.height; ++y)
        std::memcpy(image.scanLine(y), page.grey.data() + static_cast<size_t>(y * page.width),
                    static_cast<size_t>(page.width));
    if (!image.save(QString::fromStdString(file.string()), "PNG"))
        throw std::runtime_error("cannot write " + file.string());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: tablegen OUTPUT-FOLDER\n"
                     "Draws hiragana-table.png, katakana-table.png, hiragana-yoon-table.png and\n"
                     "katakana-yoon-table.png into OUTPUT-FOLDER.\n";
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        std::filesystem::create_directories(folder);
        const Faces faces;
        for (Syllabary s : {Syllabary::Hiragana, Syllabary::Katakana}) {
            const std::filesystem::path file = folder / tableFileName(s);
            savePng(drawTable(tableLayout(s), faces), file);
            std::cout << "wrote " << file.string() << '\n';
            const std::filesystem::path yoonFile = folder / yoonTableFileName(s);
            savePng(drawYoonTable(yoonTableLayout(s), faces), yoonFile);
            std::cout << "wrote " << yoonFile.string() << '\n';
        }
    } catch (const MissingFont& error) {
        std::cerr << "tablegen: " << error.what() << '\n';
        return ExitFontMissing;
    } catch (const std::exception& error) {
        std::cerr << "tablegen: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
