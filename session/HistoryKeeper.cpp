/*
 * Keeps the learner's answers in a log database and turns them back into day counts, weakest kana
 * and lists of confusions. open() runs before recording, reading and clearing, and the state it
 * leaves decides whether answers are queued for the log, only past ones are read, or neither. An
 * answer enters the run's tally, then passes through pending_ to the log, and waits there while
 * the log is busy or failing. Trouble with the files becomes a notice for takeNotice();
 * storePending() and clear() throw when their own work could not be done.
 */
#include "HistoryKeeper.h"

#include "GlyphChoice.h"
#include "WholeFiles.h"

#include <algorithm>
#include <ctime>
#include <map>
#include <optional>
#include <stdexcept>
#include <utility>

namespace siloma {

namespace {

// The kana a log names by its text; nullopt for a text no kana of the drill has.
std::optional<Kana> kanaOfText(const std::string& text)
{
    // Built once, on the first call. emplace keeps an entry that is already there, so a text
    // shared by two items would stay with the lower one.
    static const std::map<std::string, Kana> byText = [] {
        std::map<std::string, Kana> all;
        for (int item = 0; item < AllBothItemCount; ++item) {
            const Kana kana = Kana::ofAnyItem(SymbolSetKind::Both, static_cast<std::uint8_t>(item));
            all.emplace(kana.text(), kana);
        }
        return all;
    }();
    const auto found = byText.find(text);
    if (found == byText.end())
        return std::nullopt;
    return found->second;
}

// The local calendar dates of the count days ending with the day of nowMs,
// oldest first.
std::vector<DaySummary> lastDays(std::int64_t nowMs, int count)
{
    std::vector<DaySummary> days;
    const std::time_t now = static_cast<std::time_t>(nowMs / 1000);
    std::tm today{};
#ifdef _WIN32
    localtime_s(&today, &now);
#else
    localtime_r(&now, &today);
#endif
    for (int back = count - 1; back >= 0; --back) {
        // mktime normalises a day below 1 into the month before: on 1 March of a common year, back
        // = 2 gives day -1, which becomes 27 February.
        std::tm day = today;
        day.tm_mday -= back;
        day.tm_hour = 12; // noon: a change of summer time never moves it into another day
        day.tm_min = day.tm_sec = 0;
        // Negative, so that mktime works out summer time for that date itself; today's flag may be
        // wrong for an earlier day.
        day.tm_isdst = -1;
        std::mktime(&day);
        // Both counts start at zero, so a day without answers still has its place in the list.
        days.push_back({day.tm_year + 1900, day.tm_mon + 1, day.tm_mday, 0, 0});
    }
    return days;
}

// Recent answers, when there are any, decide alone: 3 right of 4 is 0.75 however bad the older
// totals are. A kana with no answers at all counts as 1.0, which also avoids dividing by zero.
double accuracyOf(const KanaSummary& kana)
{
    if (kana.recentAnswers > 0)
        return static_cast<double>(kana.recentRight) / kana.recentAnswers;
    return kana.answers == 0 ? 1.0 : static_cast<double>(kana.right) / kana.answers;
}

// The kana a learner most needs to drill: missed among their recent answers (or,
// with none in the log yet, in the counts taken in from before it), the lowest
// accuracy first; then the more recent misses, the latest miss, the table order.
std::vector<Kana> weakestOf(const std::vector<KanaSummary>& kana, std::size_t limit)
{
    // Points into the caller's vector, which stays unchanged here, so sorting moves pointers and
    // not whole summaries.
    std::vector<const KanaSummary*> missed;
    for (const KanaSummary& one : kana) {
        // A kana with 20 old misses and 10 of 10 recent answers right is left out: old misses
        // count only while there are no recent answers.
        const bool recentlyMissed = one.recentAnswers > 0 && one.recentRight < one.recentAnswers;
        const bool missedBefore = one.recentAnswers == 0 && one.missed > 0;
        if (recentlyMissed || missedBefore)
            missed.push_back(&one);
    }
    std::stable_sort(missed.begin(), missed.end(), [](const KanaSummary* a, const KanaSummary* b) {
        const double accuracyA = accuracyOf(*a), accuracyB = accuracyOf(*b);
        if (accuracyA != accuracyB)
            return accuracyA < accuracyB;
        // Separates equal accuracies: 5 right of 10 comes before 1 right of 2, with five misses
        // against one. Kana without recent answers have 0 here and go on to the time of the last
        // miss. Full ties keep the input order, thanks to the stable sort.
        const std::uint32_t missesA = a->recentAnswers - a->recentRight, missesB = b->recentAnswers - b->recentRight;
        if (missesA != missesB)
            return missesA > missesB;
        return a->lastMissed > b->lastMissed;
    });
    std::vector<Kana> weakest;
    for (std::size_t i = 0; i < missed.size() && i < limit; ++i)
        weakest.push_back(missed[i]->kana);
    return weakest;
}

std::string withDetail(const std::string& detail)
{
    return detail.empty() ? std::string() : " (" + detail + ")";
}

} // namespace

HistoryKeeper::HistoryKeeper(Clock& clock, std::string logFile, std::string oldProgressFile)
    : clock_(clock), log_(std::move(logFile)), oldProgressFile_(std::move(oldProgressFile))
{
}

// Notices not yet taken are kept, with a blank line between them, so one call to open() can report
// both the progress file and the log.
void HistoryKeeper::tell(std::string notice)
{
    if (!notice_.empty())
        notice_ += "\n\n";
    notice_ += std::move(notice);
}

std::string HistoryKeeper::takeNotice()
{
    // Leaves notice_ empty, so the same notice is not handed out twice.
    return std::exchange(notice_, {});
}

// Does its work until state_ leaves NotOpened; later calls return at once. A missing log leaves
// the state as it was, so summary() can look without making a file and the first recordAnswer()
// can still make one.
void HistoryKeeper::open(bool create)
{
    if (state_ != LogState::NotOpened)
        return;
    // The progress file of earlier versions: read whole, taken in once the log is there.
    std::optional<Progress> before;
    // Read before the log is opened, because counts found here are a reason to create the log even
    // when the caller did not ask for it. A status other than Read or TooLarge is passed over
    // without a notice.
    const files::WholeFile old = files::readWholeRegularFile(oldProgressFile_, Progress::MaxTextBytes,
                                                             files::WhileReading::LetWritersIn);
    if (old.status == files::WholeFile::Status::Read) {
        ProgressRead read = Progress::fromText(old.bytes);
        if (read.progress) {
            before = std::move(*read.progress);
        } else {
            const std::string aside = files::moveAside(oldProgressFile_);
            tell("Файл итогов " + oldProgressFile_ + " не прочитан: " + read.error
                 + (aside.empty() ? ". Он ничем не изменён и оставлен на месте."
                                  : ". Он ничем не изменён и сохранён как " + aside + "."));
        }
    } else if (old.status == files::WholeFile::Status::TooLarge) {
        const std::string aside = files::moveAside(oldProgressFile_);
        tell("Файл итогов " + oldProgressFile_ + " не прочитан: он слишком велик для файла итогов"
             + (aside.empty() ? ". Он ничем не изменён и оставлен на месте."
                              : ". Он ничем не изменён и сохранён как " + aside + "."));
    }

    const history::HistoryDatabase::Opened opened = log_.open(create || before.has_value());
    using Status = history::HistoryDatabase::Opened::Status;
    const std::string& name = log_.fileName();
    switch (opened.status) {
    case Status::Missing: return; // nothing to read, nothing made: tried again when an answer comes
    case Status::MovedAside:
        tell("Файл истории " + name + " не похож на историю Силомы или повреждён. Он ничем не изменён и сохранён как "
             + opened.aside + ", а история начинается заново.");
        // The damaged file is out of the way and a new log is in place, so old progress can be
        // taken into it as into a sound one.
        [[fallthrough]];
    case Status::Ready: state_ = LogState::Ready; break;
    case Status::Newer:
        // Past answers can still be read in this state, but recordAnswer() queues nothing. The
        // reason is stored as well as told, since summary() repeats it each time while a notice is
        // taken once.
        state_ = LogState::ReadOnly;
        notKeptReason_ = "Файл истории " + name
                         + " записан более новой версией Силомы. Он оставлен как есть, а ответы этой тренировки "
                           "не сохраняются.";
        tell(notKeptReason_);
        return;
    case Status::ReadOnly:
        state_ = LogState::ReadOnly;
        notKeptReason_ = "В файл истории " + name + " нельзя записывать" + withDetail(opened.detail)
                         + ": тренировка продолжается, но ответы этой тренировки не сохраняются.";
        tell(notKeptReason_);
        return;
    case Status::Failed:
        // The log is neither read nor written from here on, and open() does not try again.
        state_ = LogState::Unusable;
        notKeptReason_ = "Не удалось открыть файл истории " + name + withDetail(opened.detail)
                         + ": тренировка продолжается, но ответы этой тренировки не сохраняются.";
        tell(notKeptReason_);
        return;
    }

    if (!before)
        return;
    std::vector<history::StartingTotal> totals;
    for (int item = 0; item < Progress::ItemCount; ++item) {
        const ItemCounts& counts = before->counts(item);
        // An item with no counts gives no row in the log.
        if (counts == ItemCounts{})
            continue;
        // The log names a kana by its text, not its item number. The time is scaled by 1000 to
        // match the log's milliseconds, so that summary() can compare the two: 5 goes in as 5000.
        totals.push_back({Kana::ofItem(SymbolSetKind::Both, static_cast<std::uint8_t>(item)).text(), counts.shown,
                          counts.right, counts.missed, counts.lastMissed * 1000});
    }
    // Renamed only once its counts are in the log: taken in twice, it is not counted twice.
    if (log_.importStartingTotals(totals))
        files::moveAside(oldProgressFile_, ".imported");
}

void HistoryKeeper::recordShown()
{
    // Stops at the largest value instead of wrapping to 0.
    if (tally_.shown < UINT32_MAX)
        ++tally_.shown;
}

// The tally is counted first, so the run's figures are right even when the log cannot take the
// answer.
void HistoryKeeper::recordAnswer(const CardVerdict& verdict, std::int64_t msToAnswer)
{
    std::uint32_t& count = verdict.right ? tally_.right : tally_.missed;
    if (count < UINT32_MAX)
        ++count;
    history::Answer answer{clock_.wallMs(), verdict.kana.text(), verdict.right, std::nullopt,
                           std::max<std::int64_t>(msToAnswer, 0)};
    // A self-graded answer has no typed text; leaving it unset keeps it out of the confusion
    // counts, here and when they are rebuilt.
    if (!verdict.selfGraded)
        answer.typed = verdict.typed;
    // Only a table that already exists is updated. Otherwise confusionsOf() builds it later from
    // the log and pending_, which would then include this answer.
    if (confusions_ && !verdict.right && !verdict.selfGraded)
        countConfusion(verdict.kana, verdict.typed, 1);
    open(true);
    if (state_ != LogState::Ready)
        return; // told once, when the log was opened
    // Queued before the write is tried, so an answer the log does not take stays in memory, in
    // order, for the next attempt.
    pending_.push_back(std::move(answer));
    storeWaiting(PressWaitMs);
}

std::vector<Kana> HistoryKeeper::confusionsOf(Kana asked)
{
    if (!confusions_) {
        // Must come before the loops: countConfusion() writes through confusions_. Being set also
        // marks the table as built, so later calls skip the reading.
        confusions_.emplace();
        open(false);
        if (state_ == LogState::Ready || state_ == LogState::ReadOnly)
            for (const history::MissedTyped& missed : log_.missedTyped())
                if (const std::optional<Kana> kana = kanaOfText(missed.kana))
                    countConfusion(*kana, missed.typed, missed.count);
        // This run's answers the log has not taken yet.
        for (const history::Answer& answer : pending_)
            if (!answer.right && answer.typed)
                if (const std::optional<Kana> kana = kanaOfText(answer.kana))
                    countConfusion(*kana, *answer.typed, 1);
    }
    std::vector<std::pair<std::uint32_t, int>> found; // how often, the confused kana's item
    const int own = asked.bothItem();
    // Keys are ordered by asked item, then confused item, so one asked kana's entries lie
    // together: with keys (4,9), (5,2), (5,7), (6,0) and own = 5, the loop takes items 2 and 7.
    for (auto it = confusions_->lower_bound({own, 0}); it != confusions_->end() && it->first.first == own; ++it)
        found.emplace_back(it->second, it->first.second);
    // Most frequent first; equal counts keep the item order of the map.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<Kana> kana;
    for (const auto& [times, item] : found)
        kana.push_back(Kana::ofItem(SymbolSetKind::Both, static_cast<std::uint8_t>(item)));
    return kana;
}

// Each kana that the typed text points to gets the full number of times. The table must already
// exist.
void HistoryKeeper::countConfusion(Kana asked, std::string_view typed, std::uint32_t times)
{
    for (const Kana confused : confusedWith(asked, typed)) {
        std::uint32_t& count = (*confusions_)[{asked.bothItem(), confused.bothItem()}];
        // Compares with the room left, because the sum itself could wrap: with 1 left and times =
        // 3, the count stays at UINT32_MAX.
        count = times > UINT32_MAX - count ? UINT32_MAX : count + times;
    }
}

void HistoryKeeper::storeWaiting(int waitMs)
{
    if (pending_.empty() || state_ != LogState::Ready)
        return;
    // Hands over all waiting answers, not just the newest, so one success catches up after earlier
    // failures.
    const history::HistoryDatabase::Written written = log_.append(pending_, waitMs);
    using Status = history::HistoryDatabase::Written::Status;
    switch (written.status) {
    case Status::Written:
        pending_.clear();
        // A later failure is news again and will be told. Until then the flag holds back repeats
        // for every answer, and summary() reads it to say that answers are not being kept.
        writeFailureTold_ = false;
        return;
    case Status::Busy: return; // another program is writing: stored with the next answer
    case Status::Failed:
        if (!writeFailureTold_)
            tell("Не удалось записать ответ в файл истории " + log_.fileName() + withDetail(written.detail)
                 + ". Тренировка продолжается; ответы пока хранятся в памяти и будут записаны, как только это станет "
                   "возможно.");
        writeFailureTold_ = true;
        return;
    }
}

void HistoryKeeper::storePending()
{
    // Answers are queued only while the log is Ready, so with a read-only or unusable log there is
    // nothing left here and no exception. After a throw the answers are still in pending_, and the
    // call can be repeated.
    storeWaiting(EndWaitMs);
    if (pending_.empty())
        return;
    const std::size_t left = pending_.size();
    throw std::runtime_error("Не удалось записать в файл истории " + log_.fileName()
                             + " ответов: " + std::to_string(left) + ".");
}

HistorySummary HistoryKeeper::summary()
{
    open(false);
    HistorySummary summary;
    summary.run = tally_;
    // A log that does not exist yet still counts as kept, since the first answer will create it.
    summary.kept = notKeptReason_.empty() && !writeFailureTold_;
    summary.notKeptReason = !notKeptReason_.empty() ? notKeptReason_
                            : writeFailureTold_ ? "Ответы этой тренировки пока не удаётся записать в файл истории "
                                                      + log_.fileName() + ": они хранятся в памяти."
                                                : std::string();
    // Read once for both lists of days, so that midnight passing between them cannot make their
    // dates differ.
    const std::int64_t now = clock_.wallMs();
    summary.days = lastDays(now, HistorySummary::DayCount);
    if (state_ != LogState::Ready && state_ != LogState::ReadOnly)
        return summary;

    for (const history::DayCount& counted : log_.days(now, HistorySummary::DayCount))
        for (DaySummary& day : summary.days)
            if (day.year == counted.year && day.month == counted.month && day.day == counted.day) {
                day.answers = counted.answers;
                day.right = counted.right;
            }

    // Keyed by item, which joins the starting totals with the log's counts and gives summary.kana
    // the table order that weakestOf() falls back on for ties.
    std::map<int, KanaSummary> byItem;
    const auto entry = [&byItem](const std::string& text) -> KanaSummary* {
        const std::optional<Kana> kana = kanaOfText(text);
        if (!kana)
            return nullptr; // a kana this version does not drill: kept in the log, not shown
        // Makes the entry on first use. The pointer returned stays valid as others are added,
        // because map elements do not move.
        KanaSummary& one = byItem[kana->bothItem()];
        one.kana = *kana;
        return &one;
    };
    for (const history::StartingTotal& total : log_.startingTotals())
        if (KanaSummary* one = entry(total.kana)) {
            // Answers are right plus missed, not the times shown. A start of 7 right and 3 missed
            // gives 10; 5 logged answers with 4 right then make it 15 answers, 11 right, 4 missed.
            one->answers += total.right + total.missed;
            one->right += total.right;
            one->missed += total.missed;
            one->lastMissed = std::max(one->lastMissed, total.lastMissed);
        }
    for (const history::KanaCount& counted : log_.kanaCounts(HistorySummary::RecentAnswers))
        if (KanaSummary* one = entry(counted.kana)) {
            one->answers += counted.answers;
            one->right += counted.right;
            one->missed += counted.answers - counted.right;
            one->lastMissed = std::max(one->lastMissed, counted.lastMissed);
            // Starting totals have no recent part, so a kana known only from them keeps
            // recentAnswers at 0 and is judged by its old counts in weakestOf().
            one->recentAnswers = counted.recentAnswers;
            one->recentRight = counted.recentRight;
            if (counted.recentAnswers > 0)
                one->typicalMs = counted.typicalMs;
        }
    for (auto& [item, one] : byItem)
        summary.kana.push_back(one);
    summary.weakest = weakestOf(summary.kana, WeakestCount);
    return summary;
}

HistorySummary HistoryKeeper::clear()
{
    open(false);
    // The log goes first: if it cannot be cleared, the throw leaves the tally and waiting answers
    // untouched. In any state but Ready only the memory is cleared, and a read-only log still
    // shows in the summary returned.
    if (state_ == LogState::Ready && !log_.clear())
        throw std::runtime_error("Не удалось очистить файл истории " + log_.fileName() + ".");
    pending_.clear();
    tally_ = {};
    // Dropped, not emptied, so that the next confusionsOf() rebuilds it from what the log then
    // holds.
    confusions_.reset();
    return summary();
}

} // namespace siloma
