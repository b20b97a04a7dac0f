#include "Countdown.h"

#include "IntConvert.h"

#include <limits>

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
    counter_ = StrToInt(controls_.editText());
    controls_.setDisplay(countText(counter_));
    timer_.setEnabled(!timer_.enabled());
    controls_.setButtonCaption(timer_.enabled() ? stopCaption() : startCaption());
    prepareNextCount(false);
}

bool Countdown::spoken(std::int32_t count) const
{
    return (controls_.fiveSelected() && count <= 5) || (!controls_.fiveSelected() && controls_.tenSelected() && count <= 10);
}

void Countdown::prepareNextCount(bool spokeNow)
{
    // The seconds countdown's first spoken count is a second away: the sound
    // device is opened now, so that the count is heard on its tick and not
    // after the opening. The counts after it find the device open; a minutes
    // countdown's are a minute apart, too far to hold a device open for.
    if (mode_ == 2 && timer_.enabled() && !spokeNow && spoken(counter_))
        announcer_.prepare();
}

void Countdown::tick()
{
    if (counter_ <= 0) {
        if (controls_.loopTicked()) {
            counter_ = StrToInt(controls_.editText());
        } else {
            timer_.setEnabled(false);
            controls_.setButtonCaption(startCaption());
        }
    }
    const bool spokeNow = spoken(counter_);
    if (spokeNow)
        announcer_.announce(mode_, counter_);
    controls_.setDisplay(countText(counter_));
    // The lowest count stays put instead of overflowing.
    if (counter_ > std::numeric_limits<std::int32_t>::min())
        --counter_;
    prepareNextCount(spokeNow);
}
