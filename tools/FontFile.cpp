#include "FontFile.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace siloma::tools {

namespace {

// Owners that release fontconfig objects on every path out of locate().
struct ConfigDeleter {
    void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};
struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
struct ObjectSetDeleter {
    void operator()(FcObjectSet* set) const { FcObjectSetDestroy(set); }
};
struct FontSetDeleter {
    void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};

const FcChar8* fc(const std::string& text)
{
    return reinterpret_cast<const FcChar8*>(text.c_str());
}

bool hasValue(FcPattern* font, const char* object, const std::string& wanted)
{
    FcChar8* value = nullptr;
    for (int i = 0; FcPatternGetString(font, object, i, &value) == FcResultMatch; ++i) {
        if (wanted == reinterpret_cast<const char*>(value))
            return true;
    }
    return false;
}

} // namespace

std::optional<std::filesystem::path> FontFile::locate(const std::string& family, const std::string& style)
{
    // A configuration of our own, destroyed at the end, so that the tool leaves
    // nothing of fontconfig behind (it runs under the leak checker in the tests).
    std::unique_ptr<FcConfig, ConfigDeleter> config(FcInitLoadConfigAndFonts());
    if (!config)
        throw std::runtime_error("fontconfig could not load its configuration");

    std::unique_ptr<FcPattern, PatternDeleter> pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), FC_FAMILY, fc(family));
    std::unique_ptr<FcObjectSet, ObjectSetDeleter> objects(FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FILE, nullptr));
    // Listing, unlike matching, never substitutes another family for a missing one.
    std::unique_ptr<FcFontSet, FontSetDeleter> fonts(FcFontList(config.get(), pattern.get(), objects.get()));
    if (!fonts)
        return std::nullopt;

    std::vector<std::filesystem::path> files;
    for (int i = 0; i < fonts->nfont; ++i) {
        FcPattern* font = fonts->fonts[i];
        FcChar8* file = nullptr;
        if (!hasValue(font, FC_FAMILY, family) || !hasValue(font, FC_STYLE, style)
            || FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch)
            continue;
        std::error_code error;
        auto canonical = std::filesystem::canonical(reinterpret_cast<const char*>(file), error);
        if (!error)
            files.push_back(canonical);
    }
    if (files.empty())
        return std::nullopt;
    // Aliases (links to the same file) collapse; of distinct files the first by
    // path is taken, so that the choice does not depend on fontconfig's order.
    std::sort(files.begin(), files.end());
    return files.front();
}

FontFile::FontFile(const std::filesystem::path& file) : path_(file)
{
    if (FT_Init_FreeType(&library_) != 0)
        throw std::runtime_error("FreeType could not start");
    if (FT_New_Face(library_, path_.c_str(), 0, &face_) != 0) {
        FT_Done_FreeType(library_);
        throw std::runtime_error("FreeType cannot open " + path_.string());
    }
}

FontFile::~FontFile()
{
    FT_Done_Face(face_);
    FT_Done_FreeType(library_);
}

std::string FontFile::familyName() const
{
    return face_->family_name ? face_->family_name : "";
}

void FontFile::setPixelSize(int pixels)
{
    if (FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixels)) != 0)
        throw std::runtime_error("FreeType cannot set the size " + std::to_string(pixels) + " on " + path_.string());
}

} // namespace siloma::tools
