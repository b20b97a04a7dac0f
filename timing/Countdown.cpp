#include "timing/Countdown.h"

#include "timing/Conversion.h"

#include <chrono>
#include <limits>

namespace timing {

const QString& Countdown::startCaption()
{
    static const QString caption = QStringLiteral("启动");
    return caption;
}

const QString& Countdown::stopCaption()
{
    static const QString caption = QStringLiteral("停止");
    return caption;
}

void Countdown::click()
{
    // Converted first: a bad text changes nothing at all.
    counter_ = parseWholeNumber(controls_.editText());
    controls_.setDisplay(countText(counter_));
    timer_.setEnabled(!timer_.enabled());
    controls_.setButtonCaption(timer_.enabled() ? stopCaption() : startCaption());
    prepareNextCount(false);
}

bool Countdown::spoken(std::int32_t count) const
{
    return (controls_.fiveSelected() && count <= 5) || (!controls_.fiveSelected() && controls_.tenSelected() && count <= 10);
}

bool Countdown::nextTickSpeaks() const
{
    std::int32_t next = counter_;
    if (next <= 0) {
        if (!controls_.loopTicked())
            return false;
        try {
            next = parseWholeNumber(controls_.editText());
        } catch (const ConversionError&) {
            return false; // the tick itself reports it
        }
    }
    // Zero and below say nothing.
    return next >= 1 && spoken(next);
}

void Countdown::prepareNextCount(bool spokeNow)
{
    // The next tick speaks: the sound device is made ready just before it, so
    // that the count is heard on its tick and not after the opening. A count
    // a second after another finds the device still open; a count a minute
    // after another does not.
    using namespace std::chrono_literals;
    if (!timer_.enabled() || !nextTickSpeaks() || (spokeNow && timer_.period() < 2s))
        return;
    announcer_.prepare(timer_.period());
}

void Countdown::tick()
{
    if (counter_ <= 0) {
        if (controls_.loopTicked()) {
            counter_ = parseWholeNumber(controls_.editText());
        } else {
            timer_.setEnabled(false);
            controls_.setButtonCaption(startCaption());
        }
    }
    const bool spokeNow = spoken(counter_);
    if (spokeNow)
        announcer_.announce(unit_ == CountUnit::Seconds ? base::Announcement(base::SecondsLeft{counter_})
                                                        : base::Announcement(base::MinutesLeft{counter_}));
    controls_.setDisplay(countText(counter_));
    // The lowest count stays put instead of overflowing.
    if (counter_ > std::numeric_limits<std::int32_t>::min())
        --counter_;
    prepareNextCount(spokeNow);
}

} // namespace timing
