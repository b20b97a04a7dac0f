/*
 * Turns an announcement into a Phrase, the clip numbers to play in order, and plays it. Clips 1 to
 * 10 are the numbers and the other constants are fixed words. phraseFor picks timePhrase,
 * secondsPhrase or minutesPhrase by the announcement's kind, and speak hands each clip to playClip
 * one after another.
 */
#include "voice/Phrases.h"

namespace voice {
namespace {

constexpr int kTen = 10;
constexpr int kPreamble[] = {11, 12, kTen, 13};
constexpr int kHourWord = 14;
constexpr int kFullHour = 15;
constexpr int kHalfHour = 16;
constexpr int kMinutesOpen[] = {18, 19};
constexpr int kMinutesClose[] = {20, 21};

// Counts 1 to 10 are one clip each. Callers never pass more than ten; a larger
// number has no clip of its own and is left unsaid.
bool addNumber(Phrase& phrase, int count)
{
    if (count < 1 || count > kTen)
        return false;
    phrase.add(count);
    return true;
}

} // namespace

Phrase timePhrase(int hour, int minute)
{
    Phrase phrase;
    // The longest phrase is 4 preamble clips, 2 for an hour above ten, the hour word and the
    // minute word: 8 clips, the array's whole size.
    for (int clip : kPreamble)
        phrase.add(clip);
    // The added 12 keeps a negative remainder in range. Hour 23 gives 11 and hour 0 gives 0, which
    // the next line turns into 12.
    int dial = ((hour % 12) + 12) % 12;
    if (dial == 0)
        dial = 12;
    // Eleven and twelve are said as ten followed by the units: 12 plays clips 10 and 2.
    if (dial <= kTen) {
        phrase.add(dial);
    } else {
        phrase.add(kTen);
        phrase.add(dial - kTen);
    }
    phrase.add(kHourWord);
    // Any minute other than 0 is said as half past.
    phrase.add(minute == 0 ? kFullHour : kHalfHour);
    return phrase;
}

Phrase secondsPhrase(int count)
{
    Phrase phrase;
    addNumber(phrase, count);
    return phrase;
}

Phrase minutesPhrase(int count)
{
    Phrase phrase;
    // Out of range, the phrase stays empty, so the opening and closing words are never said
    // without a number.
    if (count < 1 || count > kTen)
        return phrase;
    for (int clip : kMinutesOpen)
        phrase.add(clip);
    addNumber(phrase, count);
    for (int clip : kMinutesClose)
        phrase.add(clip);
    return phrase;
}

Phrase phraseFor(const base::Announcement& announcement)
{
    struct Said {
        Phrase operator()(const base::TimeOfDay& t) const { return timePhrase(t.hour, t.minute); }
        Phrase operator()(const base::SecondsLeft& s) const { return secondsPhrase(s.count); }
        Phrase operator()(const base::MinutesLeft& m) const { return minutesPhrase(m.count); }
    };
    return std::visit(Said{}, announcement);
}

void speak(const ClipTable& table, const Phrase& phrase)
{
    for (int clip : phrase)
        playClip(table, clip);
}

} // namespace voice
