// glyphgen: draws Siloma's glyph sheets and icon from the IPAGothic typeface, and
// helps a person check them. Run by hand; its output in assets/ is committed.
//
//   glyphgen --out DIR                 the program's pictures hiragana.pbm, katakana.pbm,
//                                      hiragana-yoon.pbm, katakana-yoon.pbm and
//                                      siloma-icon.pbm into DIR, and the installed
//                                      icons icons/siloma-SIZE.png (48 is siloma-icon's)
//                                      and the Windows icon's pictures icons/windows/
//   glyphgen --contact-sheet FILE [--from DIR]
//                                      both sets enlarged with row numbers (from the
//                                      sheets in DIR, or freshly drawn)
//   glyphgen --glyph HEX[,HEX...] FILE characters centred in 60 x 60 squares, side by
//                                      side in the order given
//   glyphgen --yoon HEX+HEX[,...] FILE yōon (a kana and its small ゃ ゅ ょ) as in the
//                                      yōon sheets, 120 x 60 each, side by side
//   glyphgen --measure SHEET.pbm       ink box, centre and stroke of each glyph of a sheet
//
// Exit status: 0 done, 1 failed, 2 bad command line, 3 the typeface is not installed.

#include "ContactSheet.h"
#include "GlyphArt.h"
#include "GlyphMeasure.h"
#include "RusSyllables.h"

#include <QDir>
#include <QImage>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace siloma::tools;

namespace {

constexpr int ExitFailed = 1;
constexpr int ExitUsage = 2;
constexpr int ExitNoFont = 3;

// Being a runtime_error, this would also match main's handler for std::exception; main must catch
// it first or the exit status becomes 1 instead of 3.
struct FontMissing : std::runtime_error {
    using std::runtime_error::runtime_error;
};

void usage()
{
    std::cerr << "usage: glyphgen --out DIR\n"
                 "       glyphgen --contact-sheet FILE [--from DIR]\n"
                 "       glyphgen --glyph HEX[,HEX...] FILE\n"
                 "       glyphgen --yoon HEX+HEX[,HEX+HEX...] FILE\n"
                 "       glyphgen --measure SHEET.pbm\n";
}

// The glyph typeface, opened and checked, for the commands that draw.
std::unique_ptr<FontFile> openGlyphFont()
{
    // An empty path means that the family is not installed. If fontconfig offers another file
    // instead, locateGlyphFont throws a plain runtime_error, which ends in status 1.
    const auto path = locateGlyphFont();
    if (!path)
        throw FontMissing(std::string("the typeface ") + GlyphFamily
                          + " is not installed (Debian package fonts-ipafont-gothic)");
    // Renderers keep a reference to this object, so callers must hold the returned pointer for as
    // long as they draw.
    auto font = std::make_unique<FontFile>(*path);
    checkGlyphFont(*font);
    return font;
}

// Saves in the form that the file's suffix names (.pbm or .png).
void save(const QImage& image, const QString& file)
{
    if (!image.save(file))
        throw std::runtime_error("cannot write " + file.toStdString());
}

// QImage reports a missing or undecodable file only as a null image; it is turned into an error
// here, before any pixels are read.
QImage load(const QString& file)
{
    QImage image(file);
    if (image.isNull())
        throw std::runtime_error("cannot read " + file.toStdString());
    return image;
}

// Writes the whole set, stopping at the first failure; pictures saved before it stay on disk. The
// font is opened before the folder is made, so a missing typeface leaves the disk untouched.
void writeAssets(const QString& folder)
{
    auto font = openGlyphFont();
    const GlyphRenderer glyphs(*font, GlyphPixelSize);
    const GlyphRenderer icon(*font, IconPixelSize);
    const QDir dir(folder);
    // mkpath also succeeds when the folder already exists, so the command can be repeated on the
    // same one.
    if (!dir.mkpath("."))
        throw std::runtime_error("cannot make the folder " + folder.toStdString());
    save(glyphSheet(glyphs, Syllabary::Hiragana), dir.filePath("hiragana.pbm"));
    save(glyphSheet(glyphs, Syllabary::Katakana), dir.filePath("katakana.pbm"));
    save(yoonSheet(glyphs, Syllabary::Hiragana), dir.filePath("hiragana-yoon.pbm"));
    save(yoonSheet(glyphs, Syllabary::Katakana), dir.filePath("katakana-yoon.pbm"));
    // Drawn once and saved in two formats, so the .pbm and the 48-pixel PNG show the same picture.
    const QImage windowIcon = iconImage(icon);
    save(windowIcon, dir.filePath("siloma-icon.pbm"));
    if (!dir.mkpath("icons"))
        throw std::runtime_error("cannot make the folder " + dir.filePath("icons").toStdString());
    // Icon themes take PNG: the same 48 x 48 picture for the desktop.
    save(windowIcon, dir.filePath("icons/siloma-48.png"));
    // These functions take the font itself and not a renderer, because each size needs its own
    // pixel size. QImage::save makes no folders, so icons must exist by now.
    for (const int size : LargeIconSizes)
        save(largeIconImage(*font, size), dir.filePath(QString("icons/siloma-%1.png").arg(size)));
    if (!dir.mkpath("icons/windows"))
        throw std::runtime_error("cannot make the folder " + dir.filePath("icons/windows").toStdString());
    for (const int size : WindowsIconSizes)
        save(windowsIconImage(*font, size), dir.filePath(QString("icons/windows/siloma-%1.png").arg(size)));
}

void writeContactSheet(const QString& file, const QString& from)
{
    // Sheets from a folder are only read, so this way works without the typeface installed.
    if (!from.isEmpty()) {
        const QDir dir(from);
        save(contactSheet(load(dir.filePath("hiragana.pbm")), load(dir.filePath("katakana.pbm"))), file);
        return;
    }
    auto font = openGlyphFont();
    const GlyphRenderer glyphs(*font, GlyphPixelSize);
    save(contactSheet(glyphSheet(glyphs, Syllabary::Hiragana), glyphSheet(glyphs, Syllabary::Katakana)), file);
}

// Reads bare hexadecimal: "3042" gives あ. Empty text, other characters, 0 and values above 10FFFF
// are refused. The exception reaches main as an ordinary failure, status 1, not as a usage error.
char32_t codePoint(const QString& hex)
{
    bool ok = false;
    const uint code = hex.toUInt(&ok, 16);
    if (!ok || code == 0 || code > 0x10FFFF)
        throw std::invalid_argument("not a code point: " + hex.toStdString());
    return static_cast<char32_t>(code);
}

// All pairs are parsed before the font is opened or the file written, so a mistyped code leaves no
// partial strip. "304D+3083,3057+3085" gives a 240 x 60 picture with the second yōon at x = 120.
void writeYoon(const QString& hexPairs, const QString& file)
{
    std::vector<std::pair<char32_t, char32_t>> pairs;
    for (const QString& pair : hexPairs.split(QLatin1Char(','))) {
        const QStringList codes = pair.split(QLatin1Char('+'));
        // split keeps empty parts: "304D" gives one part and fails here, while "304D+" gives two
        // and fails in codePoint on the empty second.
        if (codes.size() != 2)
            throw std::invalid_argument("not a pair of code points: " + pair.toStdString());
        pairs.emplace_back(codePoint(codes[0]), codePoint(codes[1]));
    }
    auto font = openGlyphFont();
    const GlyphRenderer renderer(*font, GlyphPixelSize);
    // There is at least one pair here: split returns at least one piece, and each piece either
    // adds a pair or throws.
    QImage strip = blankMono(YoonCellWidth * static_cast<int>(pairs.size()), CellSize);
    for (std::size_t i = 0; i < pairs.size(); ++i)
        drawInk(strip, QPoint(YoonCellWidth * static_cast<int>(i), 0),
                yoonGlyph(renderer, pairs[i].first, pairs[i].second));
    save(strip, file);
}

// Works like writeYoon with single characters in square cells: three codes give a strip 180 x 60.
// A trailing comma leaves an empty last piece, which codePoint refuses.
void writeGlyphs(const QString& hexCodes, const QString& file)
{
    std::vector<char32_t> characters;
    for (const QString& hex : hexCodes.split(QLatin1Char(',')))
        characters.push_back(codePoint(hex));
    auto font = openGlyphFont();
    const GlyphRenderer renderer(*font, GlyphPixelSize);
    QImage strip = blankMono(CellSize * static_cast<int>(characters.size()), CellSize);
    for (std::size_t i = 0; i < characters.size(); ++i)
        drawInk(strip, QPoint(CellSize * static_cast<int>(i), 0), centredGlyph(renderer, characters[i], CellSize));
    save(strip, file);
}

// The list must not be empty, since both iterators are dereferenced; measureSheet passes one value
// per row.
void printRange(const char* name, const std::vector<double>& values)
{
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    std::printf("  %-13s %5.1f .. %5.1f\n", name, *low, *high);
}

// Cuts the sheet into the cells of glyphSheet's layout, prints a line for each, and keeps the
// figures in parallel lists for the summary at the end.
void measureSheet(const QString& file)
{
    const QImage sheet = load(file);
    std::vector<double> widths, heights, centresX, centresY, strokes, lefts, rights, tops, bottoms;
    std::printf("row  box (x,y w x h)     centre       ink  stroke  marks\n");
    for (int row = 0; row < siloma::RowCount; ++row) {
        const QImage cell = sheet.copy(CellSize * (row % SheetColumns), CellSize * (row / SheetColumns), CellSize,
                                       CellSize);
        const GlyphFigures f = measureGlyph(cell);
        const QRect& b = f.inkBox;
        std::printf("%3d  %2d,%2d %2d x %2d   %5.1f,%5.1f  %4d  %d      ", row, b.x(), b.y(), b.width(), b.height(),
                    f.centreX, f.centreY, f.inkPixels, f.strokeWidth);
        for (const QRect& m : f.marks)
            std::printf(" [x %d..%d y %d..%d]", m.left(), m.right(), m.top(), m.bottom());
        std::printf("\n");
        // A cell without ink still adds its zero figures, and these then set the low ends of the
        // ranges.
        widths.push_back(b.width());
        heights.push_back(b.height());
        centresX.push_back(f.centreX);
        centresY.push_back(f.centreY);
        strokes.push_back(f.strokeWidth);
        lefts.push_back(b.left());
        rights.push_back(b.right());
        tops.push_back(b.top());
        bottoms.push_back(b.bottom());
    }
    // Takes its list by value because nth_element reorders it; the caller's list keeps its row
    // order.
    auto median = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    std::printf("ranges over the %d glyphs:\n", siloma::RowCount);
    printRange("width", widths);
    printRange("height", heights);
    printRange("centre x", centresX);
    printRange("centre y", centresY);
    printRange("stroke", strokes);
    printRange("ink left", lefts);
    printRange("ink right", rights);
    printRange("ink top", tops);
    printRange("ink bottom", bottoms);
    // Width and height are taken separately, so this box need not belong to a glyph of the sheet.
    std::printf("  median box    %.0f x %.0f\n", median(widths), median(heights));
}

// Picks the command by its option and the exact number of arguments, the option included, so one
// too many or too few leads to the usage text. Failures inside a command leave as exceptions; 0 is
// returned only when it finished.
int run(const std::vector<QString>& args)
{
    auto is = [&](std::size_t count, const char* option) {
        // The size is tested before args[0] is read, since args is empty when the program is
        // started without arguments.
        return args.size() >= 1 && args[0] == QLatin1String(option) && args.size() == count;
    };
    if (is(2, "--out"))
        writeAssets(args[1]);
    else if (is(2, "--contact-sheet"))
        writeContactSheet(args[1], {});
    else if (is(4, "--contact-sheet") && args[2] == QLatin1String("--from"))
        writeContactSheet(args[1], args[3]);
    else if (is(3, "--glyph"))
        writeGlyphs(args[1], args[2]);
    else if (is(3, "--yoon"))
        writeYoon(args[1], args[2]);
    else if (is(2, "--measure"))
        measureSheet(args[1]);
    else {
        usage();
        return ExitUsage;
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    std::vector<QString> args;
    // The program's own name is skipped, so args[0] is the option. File names arrive in the
    // system's encoding, hence fromLocal8Bit.
    for (int i = 1; i < argc; ++i)
        args.push_back(QString::fromLocal8Bit(argv[i]));
    try {
        return run(args);
    } catch (const FontMissing& error) {
        std::cerr << "glyphgen: " << error.what() << '\n';
        return ExitNoFont;
    } catch (const std::exception& error) {
        std::cerr << "glyphgen: " << error.what() << '\n';
        return ExitFailed;
    }
}
