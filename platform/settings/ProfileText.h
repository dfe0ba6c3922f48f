#pragma once
// The text rules of a settings file, as the Windows profile functions apply them:
// finding a key's value text, converting it to an integer, and editing the one line
// that holds it. Pure functions over bytes; no file is touched here.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace siloma {

// The longest value text the reader returns (the profile functions' 2048-byte buffer).
inline constexpr std::size_t kMaxValueText = 2047;

// Value text of key in section, as GetPrivateProfileStringA returns it; empty when
// not found. The file is a list of lines; CR and LF each end one. A UTF-8 BOM before
// the first line is skipped. Each line loses its blanks (space, tab, VT, FF, and
// Ctrl-Z) at both ends; then
// - a line that starts with '[' and has a ']' is a section header; its name runs to
//   the last ']' and loses the blanks around it;
// - any other line is a key: its name runs to the first '=', without the blanks
//   before that, and its value follows, without the blanks after it; a line without
//   '=' is a key of that whole name with no value, which reads as empty.
// Names are cut at a NUL byte and match without ASCII case. Only the first section
// of the name counts, and in it only the first key of the name. The value is cut at
// a NUL byte, loses one pair of matching enclosing quotes (" or ') and is cut to
// kMaxValueText bytes the way the profile functions' buffer cuts it.
std::string profileValueText(std::string_view fileBytes, std::string_view section, std::string_view key);

// One line of a file as the settings rules see it, from ProfileLineWalker.
struct ProfileLine {
    enum class Kind {
        Other,        // a blank line, or any line outside the section
        SectionStart, // the header of the section (its first of the name)
        SectionLine,  // a filled line of the section that is not the key's
        Key,          // the key's line: its first in the section
        SectionEnd,   // the first header after the section
    };
    Kind kind = Kind::Other;
    std::size_t skipped = 0;  // bytes of a byte order mark skipped at the line's start
    std::string_view content; // the line without them
    // For the key's line, offsets in content: the value as the line holds it, blanks
    // around it excluded; for a key without '=' (hasValue false), the empty span just
    // after its name.
    bool hasValue = false;
    std::size_t valueBegin = 0;
    std::size_t valueEnd = 0;
};

// The rules that reading and editing share, applied line by line (lines without
// their line ends, in order): the UTF-8 byte order mark before the first line is
// skipped; only the first section of the name counts, and in it only the first key of
// the name. After Key or SectionEnd the rest of the file does not matter.
class ProfileLineWalker {
public:
    ProfileLineWalker(std::string_view section, std::string_view key);
    ProfileLine take(std::string_view line);

private:
    std::string section_;
    std::string key_;
    bool firstLine_ = true;
    bool inSection_ = false;
};

// How many bytes of one line ProfileValueFinder keeps whole by default.
inline constexpr std::size_t kProfileLineKept = 64 * 1024;

// A stand-in for one line too long to keep whole: fed the line's bytes in order, it
// keeps only what the rules can still use, and gives a short line that the walker
// reads exactly as it would read the whole one (the same kind, a name that matches
// the same wanted names, the same value text). Names longer than nameKept bytes match
// no wanted name; a value matters in its first kMaxValueText + 2 bytes, its length
// beyond them and its last byte.
class ProfileLongLine {
public:
    explicit ProfileLongLine(std::size_t nameKept);
    void add(std::string_view bytes);
    std::string standIn() const;

    // One part of a line that is read as cutAtNul(trimmed at its end): its first
    // `kept` bytes as they are, and beyond them only its last byte that counts.
    class Part {
    public:
        explicit Part(std::size_t kept) : kept_(kept) {}
        void add(std::string_view bytes);
        std::size_t size() const { return head_.size(); }
        bool beyond() const { return beyondFilled_ || beyondNul_; }
        // Neither size() nor beyond() change any more.
        bool settled() const { return nul_ || beyond(); }
        // A text read the same as all the part's bytes.
        std::string standIn() const;
        // The first `size` kept bytes.
        std::string_view head(std::size_t size) const { return std::string_view(head_).substr(0, size); }

    private:
        std::size_t kept_;
        std::string head_;
        bool nul_ = false;           // a NUL seen: nothing after it counts
        bool beyondFilled_ = false;  // a non-blank byte beyond the kept ones
        bool beyondNul_ = false;     // the NUL came beyond the kept ones
        bool nulRightAfter_ = false; // ... as the first byte beyond them
        bool beyondAny_ = false;     // any byte beyond the kept ones
        char lastFilled_ = 0;        // the last non-blank byte beyond them
        char beforeNul_ = 0;         // the byte just before that NUL
        char previous_ = 0;
    };

private:
    void addToHeader(std::string_view bytes);

    enum class Stage { Lead, Name, ValueLead, Value };
    Stage stage_ = Stage::Lead;
    Part name_;
    Part value_;
    bool bracket_ = false;   // the first non-blank byte is '['
    bool headerLead_ = true; // still in the blanks after that '['
    Part header_;
    bool closed_ = false;        // a ']' came after the '['
    std::size_t closedSize_ = 0; // the header part's kept bytes at the last ']'
    bool closedBeyond_ = false;  // ... and whether it reached beyond them
};

// Finds the value texts of keys in a file that arrives in pieces: feed() the bytes
// in order, then finish(). Holds only the unfinished line between pieces, and of a
// line longer than lineKept bytes only what ProfileLongLine keeps. Each key is found
// as if it were sought alone; the lines are split once for them all.
class ProfileValueFinder {
public:
    // A key, by its section's name and its own.
    struct Wanted {
        std::string_view section;
        std::string_view key;
    };
    ProfileValueFinder(std::string_view section, std::string_view key, std::size_t lineKept = kProfileLineKept);
    explicit ProfileValueFinder(std::span<const Wanted> keys, std::size_t lineKept = kProfileLineKept);

    // Takes the next bytes of the file; true once every answer is known, after which
    // the rest of the file need not be read.
    bool feed(std::string_view bytes);
    // The end of the file: the last line may lack its line end.
    void finish();

    // Whether every answer is known: feed() returned true, or finish() was called.
    bool done() const { return open_ == 0; }
    // The value text found so far for the key given first, or for the i-th key
    // (complete once feed() returned true or after finish()).
    const std::string& valueText(std::size_t i = 0) const { return sought_[i].value; }

private:
    void takeLine(std::string_view line);
    void keepPending(std::string_view bytes);
    void takePending();

    struct Sought {
        ProfileLineWalker walker;
        std::string value;
        bool found = false; // the key's line, or the end of its section, was seen
    };
    std::vector<Sought> sought_;
    std::size_t open_; // keys not yet found
    std::size_t lineKept_;
    std::size_t nameKept_;
    bool firstLine_ = true;
    std::string pending_;
    std::optional<ProfileLongLine> longLine_;
    std::string bom_; // a byte order mark before a long first line
};

// The conversion of a value text to a signed 32-bit integer, with the "0x" -> "$" rule:
// nullopt when it does not convert. Leading blanks, one sign, then decimal digits in
// range or, after "$", "x", "X", "0x" or "0X", one to eight hex digits taken as a
// 32-bit pattern; the digits run to the end of the text.
std::optional<std::int32_t> profileTextToInt(std::string_view text);

// The change that sets key in section to valueText: `removed` bytes at `at` give way
// to `inserted`; every byte outside [at, at + removed) stays.
struct ProfileEdit {
    std::size_t at = 0;
    std::size_t removed = 0;
    std::string inserted;
};

// The edit of the line that profileValueText reads: its value is replaced (a key
// line without '=' gets "=" and the value after its name); without such a line,
// "key=valueText" goes after the section's last non-blank line; without the section,
// "[section]" and the key line are appended, after a line break if the file does not
// end in one. New lines end the way the file's first line does (CR LF, LF or CR);
// in a file without line ends (a new one) they end as the platform's own text files
// do: CR LF on Windows, as its profile functions write them, LF elsewhere.
ProfileEdit profileEditFor(std::string_view fileBytes, std::string_view section, std::string_view key,
                           std::string_view valueText);

// fileBytes with profileEditFor's edit made.
std::string profileWithValue(std::string_view fileBytes, std::string_view section, std::string_view key,
                             std::string_view valueText);

} // namespace siloma
