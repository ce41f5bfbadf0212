// The fake pad's model (tools/fakepad/CFakePad): what SDL's evdev code asks of
// an event device and what a control line does, without FUSE.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "CFakePad.h"

namespace
{

bool sBit(const std::vector<char>& bits, int bit)
{
    return bit / 8 < static_cast<int>(bits.size()) && (bits[bit / 8] >> (bit % 8)) & 1;
}

std::vector<input_event> sReadAll(CFakePad* pad, int reader)
{
    std::vector<char> bytes(pad->Pending(reader));
    const std::size_t moved = pad->Read(reader, bytes.data(), bytes.size());
    std::vector<input_event> events(moved / sizeof(input_event));
    std::memcpy(events.data(), bytes.data(), moved);
    return events;
}

} // namespace

// What SDL 1.2's EV_IsJoystick and SDL 2's GuessIsJoystick test, and the
// counts by which the game picks the Xbox layout (11 buttons, a hat).
TEST(FakePad, AnswersTheEventDeviceIoctlsAPadNeeds)
{
    CFakePad pad("Test pad");
    std::vector<char> out;
    ASSERT_EQ(pad.Ioctl(EVIOCGBIT(0, 8), nullptr, 0, &out, 8), 8);
    EXPECT_TRUE(sBit(out, EV_KEY));
    EXPECT_TRUE(sBit(out, EV_ABS));
    EXPECT_FALSE(sBit(out, EV_REL));
    EXPECT_FALSE(sBit(out, EV_FF));

    ASSERT_EQ(pad.Ioctl(EVIOCGBIT(EV_KEY, 96), nullptr, 0, &out, 96), 96);
    int buttons = 0;
    for (int code = BTN_JOYSTICK; code < KEY_CNT; ++code)
        buttons += sBit(out, code);
    EXPECT_EQ(buttons, 11);
    EXPECT_TRUE(sBit(out, BTN_SOUTH));
    EXPECT_TRUE(sBit(out, BTN_START));
    EXPECT_FALSE(sBit(out, KEY_A)); // not a keyboard

    ASSERT_GT(pad.Ioctl(EVIOCGBIT(EV_ABS, 8), nullptr, 0, &out, 8), 0);
    for (int code : {ABS_X, ABS_Y, ABS_Z, ABS_RX, ABS_RY, ABS_RZ, ABS_HAT0X, ABS_HAT0Y})
        EXPECT_TRUE(sBit(out, code)) << code;
    EXPECT_FALSE(sBit(out, ABS_HAT1X));

    input_absinfo stick{};
    ASSERT_EQ(pad.Ioctl(EVIOCGABS(ABS_X), nullptr, 0, &out, sizeof stick), 0);
    ASSERT_EQ(out.size(), sizeof stick);
    std::memcpy(&stick, out.data(), sizeof stick);
    EXPECT_EQ(stick.minimum, -32768);
    EXPECT_EQ(stick.maximum, 32767);
    ASSERT_EQ(pad.Ioctl(EVIOCGABS(ABS_HAT0Y), nullptr, 0, &out, sizeof stick), 0);
    std::memcpy(&stick, out.data(), sizeof stick);
    EXPECT_EQ(stick.minimum, -1);
    EXPECT_EQ(stick.maximum, 1);

    input_id id{};
    ASSERT_EQ(pad.Ioctl(EVIOCGID, nullptr, 0, &out, sizeof id), 0);
    std::memcpy(&id, out.data(), sizeof id);
    EXPECT_EQ(id.bustype, BUS_VIRTUAL);
}

// The name as the kernel gives it: with its NUL, cut to the caller's buffer;
// the joystick device's ioctls are refused, so SDL 2 takes it as an event device.
TEST(FakePad, NamesItselfWithinTheBufferAndRefusesOtherDevicesIoctls)
{
    CFakePad pad("Test pad");
    std::vector<char> out;
    ASSERT_EQ(pad.Ioctl(EVIOCGNAME(128), nullptr, 0, &out, 128), 9);
    EXPECT_STREQ(out.data(), "Test pad");
    EXPECT_EQ(pad.Ioctl(EVIOCGNAME(4), nullptr, 0, &out, 4), 4);
    EXPECT_EQ(std::string(out.data(), out.size()), "Test");

    EXPECT_EQ(pad.Ioctl(_IOC(_IOC_READ, 'j', 0x13, 128), nullptr, 0, &out, 128), -ENOTTY); // JSIOCGNAME
    EXPECT_EQ(pad.Ioctl(_IOR('j', 0x11, unsigned char), nullptr, 0, &out, 1), -ENOTTY);    // JSIOCGAXES
    EXPECT_EQ(pad.Ioctl(EVIOCGUNIQ(64), nullptr, 0, &out, 64), -ENOENT);
    EXPECT_EQ(pad.Ioctl(EVIOCSFF, nullptr, 0, &out, 0), -EINVAL); // no rumble
    const int grab = 1;
    EXPECT_EQ(pad.Ioctl(EVIOCGRAB, &grab, sizeof grab, &out, 0), 0);
}

TEST(FakePad, TakesOnlyWellFormedControlLines)
{
    struct SCase
    {
        const char* mLine;
        bool mGood;
    };
    const SCase cases[] = {
        {"button 0 1", true},      {"button 10 0", true},      {"axis 5 -32768", true}, {"axis 0 32767", true},
        {"hat -1 1", true},        {"hat 0 0", true},          {"button 11 1", false},  {"button 0 2", false},
        {"button -1 1", false},    {"axis 6 0", false},        {"axis 0 32768", false}, {"axis 0 -32769", false},
        {"hat 2 0", false},        {"hat 0", false},           {"button 0x1 1", false}, {"button 1 1 1", false},
        {"button 1 +1", false},    {"press 1", false},         {"", false},             {"axis 0 -", false},
        {"axis 0 99999999", false}, {"button 1 1\r", false},
    };
    for (const SCase& one : cases)
    {
        CFakePad pad("Test pad");
        std::string why;
        EXPECT_EQ(pad.Apply(one.mLine, &why), one.mGood) << one.mLine;
        EXPECT_EQ(why.empty(), one.mGood) << one.mLine << ": " << why;
    }
    CFakePad pad("Test pad");
    std::string why;
    EXPECT_FALSE(pad.Apply("button 1 1" + std::string(CFakePad::sLineLimit, ' '), &why));
}

// Every open reader gets each change once, a report after it; a reader opened
// later starts empty; reads hand out whole events only.
TEST(FakePad, QueuesEachChangeForEveryReader)
{
    CFakePad pad("Test pad");
    const int first = pad.OpenReader();
    std::string why;
    ASSERT_TRUE(pad.Apply("button 7 1", &why));
    const int second = pad.OpenReader();
    ASSERT_TRUE(pad.Apply("axis 1 -20000", &why));
    ASSERT_TRUE(pad.Apply("axis 1 -20000", &why)); // no change, nothing sent
    ASSERT_TRUE(pad.Apply("hat 1 -1", &why));

    char small[sizeof(input_event) + 10];
    EXPECT_EQ(pad.Read(second, small, sizeof small), sizeof(input_event));
    const std::vector<input_event> rest = sReadAll(&pad, second);
    ASSERT_EQ(rest.size(), 4u); // SYN, then hat x, hat y, SYN
    EXPECT_EQ(rest[0].type, EV_SYN);
    EXPECT_EQ(rest[1].code, ABS_HAT0X);
    EXPECT_EQ(rest[1].value, 1);
    EXPECT_EQ(rest[2].code, ABS_HAT0Y);
    EXPECT_EQ(rest[2].value, -1);

    const std::vector<input_event> all = sReadAll(&pad, first);
    ASSERT_EQ(all.size(), 7u);
    EXPECT_EQ(all[0].type, EV_KEY);
    EXPECT_EQ(all[0].code, BTN_START);
    EXPECT_EQ(all[0].value, 1);
    EXPECT_EQ(all[1].type, EV_SYN);
    EXPECT_EQ(all[1].code, SYN_REPORT);
    EXPECT_EQ(all[2].type, EV_ABS);
    EXPECT_EQ(all[2].code, ABS_Y);
    EXPECT_EQ(all[2].value, -20000);
    EXPECT_EQ(pad.Pending(first), 0u);

    // The state as SDL reads it on opening and after a drop.
    std::vector<char> out;
    ASSERT_GT(pad.Ioctl(EVIOCGKEY(96), nullptr, 0, &out, 96), 0);
    EXPECT_TRUE(sBit(out, BTN_START));
    EXPECT_FALSE(sBit(out, BTN_SOUTH));
    input_absinfo stick{};
    ASSERT_EQ(pad.Ioctl(EVIOCGABS(ABS_Y), nullptr, 0, &out, sizeof stick), 0);
    std::memcpy(&stick, out.data(), sizeof stick);
    EXPECT_EQ(stick.value, -20000);

    pad.CloseReader(first);
    ASSERT_TRUE(pad.Apply("button 7 0", &why));
    EXPECT_EQ(pad.Pending(first), 0u);
    EXPECT_EQ(pad.Pending(second), 2 * sizeof(input_event));
}

// A reader that never reads costs a bounded queue; it learns of the loss.
TEST(FakePad, DropsAFullQueueAndSaysSo)
{
    CFakePad pad("Test pad");
    const int reader = pad.OpenReader();
    std::string why;
    for (int i = 0; i < 2000; ++i)
        ASSERT_TRUE(pad.Apply(i % 2 ? "button 0 1" : "button 0 0", &why));
    EXPECT_LE(pad.Pending(reader), CFakePad::sQueueLimit * sizeof(input_event) + sizeof(input_event));
    const std::vector<input_event> events = sReadAll(&pad, reader);
    bool dropped = false;
    for (const input_event& event : events)
        dropped = dropped || (event.type == EV_SYN && event.code == SYN_DROPPED);
    EXPECT_TRUE(dropped);
}

TEST(FakePad, AppliesTextLineByLineUpToTheFirstBadOne)
{
    CFakePad pad("Test pad");
    std::string why;
    EXPECT_TRUE(pad.ApplyText("button 0 1\naxis 2 100\n", &why));
    EXPECT_TRUE(pad.ButtonDown(0));
    EXPECT_EQ(pad.AxisValue(2), 100);
    EXPECT_FALSE(pad.ApplyText("button 1 1\nbutton 99 1\nbutton 2 1\n", &why));
    EXPECT_TRUE(pad.ButtonDown(1));
    EXPECT_FALSE(pad.ButtonDown(2));
    EXPECT_FALSE(pad.ApplyText("button 3 1", &why)); // no newline: perhaps cut short
    EXPECT_FALSE(pad.ButtonDown(3));
}
