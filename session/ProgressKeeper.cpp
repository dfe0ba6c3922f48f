/*
 * Keeps one run's progress between load(), which reads the file, and save(), which replaces it
 * whole. load() belongs before any recording, because it starts from an empty Progress and would
 * drop counts already made. What save() does depends on whether the file may be written, whether
 * anything changed, and whether a file was found or the additions were used.
 */
#include "ProgressKeeper.h"

#include "WholeFiles.h"

#include <chrono>
#include <stdexcept>
#include <utility>

namespace siloma {

ProgressKeeper::ProgressKeeper(std::string fileName) : fileName_(std::move(fileName)) {}

void ProgressKeeper::load()
{
    progress_ = Progress();
    notice_.clear();
    std::string damage;
    const files::WholeFile content = files::readWholeRegularFile(fileName_, Progress::MaxTextBytes,
                                                                 files::WhileReading::LetWritersIn);
    switch (content.status) {
    // found_ stays false here, so save() writes a new file only after keep().
    case files::WholeFile::Status::Missing: return;
    case files::WholeFile::Status::Unreadable:
        notice_ = "Не удалось прочитать файл итогов " + fileName_
                  + ". Он оставлен как есть, а итоги этой тренировки не будут сохранены.";
        // Stops save() from replacing a file whose contents were never read.
        writable_ = false;
        return;
    case files::WholeFile::Status::TooLarge: damage = "он слишком велик для файла итогов"; break;
    case files::WholeFile::Status::Read: {
        ProgressRead read = Progress::fromText(content.bytes);
        if (read.progress) {
            progress_ = std::move(*read.progress);
            found_ = true;
            return;
        }
        damage = std::move(read.error);
        break;
    }
    }
    // Reached only by a file that is too large or whose text was not accepted.
    const std::string aside = files::moveAside(fileName_);
    if (aside.empty()) {
        notice_ = "Файл итогов " + fileName_ + " не прочитан: " + damage
                  + ". Он ничем не изменён и оставлен на месте, а итоги этой тренировки не будут сохранены.";
        writable_ = false;
        return;
    }
    notice_ = "Файл итогов " + fileName_ + " не прочитан: " + damage + ". Он ничем не изменён и сохранён как " + aside
              + ", а итоги начинаются заново.";
    // The file moved aside counts as found, so the fresh history is written without keep().
    found_ = true;
}

void ProgressKeeper::recordShown(Kana kana)
{
    progress_.recordShown(kana.bothItem());
}

void ProgressKeeper::recordVerdict(const CardVerdict& verdict)
{
    const auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
    progress_.recordVerdict(verdict.kana.bothItem(), verdict.right, now.count());
    // A right self-graded verdict is still counted above, but alone does not cause a file to be
    // created.
    if (!verdict.right || !verdict.selfGraded)
        keep();
}

void ProgressKeeper::save()
{
    if (!writable_ || !progress_.changed() || !(found_ || keep_))
        return;
    const files::WholeFileWrite write = files::replaceWholeFile(fileName_, progress_.toText());
    if (!write.written)
        throw std::runtime_error("Unable to write to " + fileName_
                                 + (write.note.empty() ? "" : " (" + write.note + ")"));
}

} // namespace siloma
