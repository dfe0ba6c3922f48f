#pragma once
// The learner's progress for one run: read from its file beside the settings file
// at start, written back at the end when the run has something to keep. A run in
// which the learner never used the additions, with no progress file from before,
// writes none.

#include "Additions.h"
#include "FileAccess.h"
#include "Progress.h"

#include <string>

namespace siloma {

// Counts every card and every verdict of the run that the session gives it.
class ProgressKeeper {
public:
    // The progress file, in the current folder, named as the system names it.
    static inline const std::string FileName = files::nameInCurrentFolder("siloma-progress.ini");

    explicit ProgressKeeper(std::string fileName = FileName); // touches no file

    // Reads the file. A missing file is an empty history. A damaged or foreign one
    // is moved aside, never written over, and the history starts empty; one that
    // cannot be read, or moved aside, is left alone and this run keeps nothing.
    // notice() then says what happened.
    void load();
    // What the learner must be told about the file read by load(); "" when nothing.
    const std::string& notice() const { return notice_; }

    Progress& progress() { return progress_; }
    const Progress& progress() const { return progress_; }

    // The learner used the additions: this run's progress is kept from now on,
    // even where no file was found at start. A typed answer and a card marked
    // "не знал" are such a use; the right verdict the self-check drill gives a
    // card the learner simply goes on from is not.
    void keep() { keep_ = true; }

    // A new card showed kana.
    void recordShown(Kana kana);
    // A card got its verdict. Any verdict but the right one that the self-check
    // drill gives a card the learner goes on from is a use of the additions (keep()).
    void recordVerdict(const CardVerdict& verdict);

    // Writes the history when it changed and is kept (a file was found at start,
    // or keep() was called). Throws std::runtime_error("Unable to write to " +
    // file name, ...) with the file as it was.
    void save();

    const std::string& fileName() const { return fileName_; }

private:
    std::string fileName_;
    Progress progress_;
    std::string notice_;
    bool found_ = false;
    bool keep_ = false;
    bool writable_ = true;
};

} // namespace siloma
