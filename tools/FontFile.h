#pragma once
// An installed font, found through fontconfig by its family name and opened with
// FreeType. The asset tools use it so that a picture names its typeface, never a
// file path: the same command gives the same pictures on any machine that has the font.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <filesystem>
#include <optional>
#include <string>

namespace siloma::tools {

class FontFile {
public:
    // The canonical path (symbolic links resolved) of the installed font file whose
    // family list contains exactly `family` and whose style is `style`. Fontconfig's
    // substitutes for a missing family do not count: an absent family gives nullopt.
    static std::optional<std::filesystem::path> locate(const std::string& family, const std::string& style = "Regular");

    // Opens face 0 of the file with a FreeType library of its own; throws
    // std::runtime_error when FreeType cannot open it.
    explicit FontFile(const std::filesystem::path& file);
    ~FontFile();
    FontFile(const FontFile&) = delete;
    FontFile& operator=(const FontFile&) = delete;

    const std::filesystem::path& path() const { return path_; }
    FT_Face face() const { return face_; }
    // The family name stored in the font itself (FreeType's family_name).
    std::string familyName() const;
    // Sets the nominal size in pixels (the em height) for the loads that follow.
    void setPixelSize(int pixels);

private:
    std::filesystem::path path_;
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

} // namespace siloma::tools
