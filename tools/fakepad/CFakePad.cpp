/*
 * Simulates an evdev gamepad in memory: text commands change its buttons, axes and hat, and
 * readers receive the changes as the kernel's input_event records. Apply checks a line, updates
 * the state and passes each change to Emit, which copies it into the queue of every open reader;
 * Read then drains one queue. Ioctl answers the EVIOCG queries from the same state, so a reader
 * that opens late or loses events can catch up there. The code tables, the state vectors and the
 * command numbers share one index. The methods take no lock, so calls from several threads must be
 * serialised by the caller.
 */
#include "CFakePad.h"

#include <sys/time.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sstream>

// xpad's buttons: A B X Y, shoulders, back, start, guide, stick clicks.
const int CFakePad::sButtonCodes[] = {BTN_SOUTH, BTN_EAST,   BTN_NORTH, BTN_WEST,   BTN_TL,    BTN_TR,
                                      BTN_SELECT, BTN_START, BTN_MODE,  BTN_THUMBL, BTN_THUMBR};
// The button number in a command is a position in sButtonCodes: 0 is BTN_SOUTH, 10 is BTN_THUMBR.
// Reordering the table changes what existing command texts press.
const int CFakePad::sButtonCount = sizeof(sButtonCodes) / sizeof(sButtonCodes[0]);
// Left stick, left trigger, right stick, right trigger.
const int CFakePad::sAxisCodes[] = {ABS_X, ABS_Y, ABS_Z, ABS_RX, ABS_RY, ABS_RZ};
// Axis numbers work the same way, so axis 2 is ABS_Z, the left trigger. The hat is not in this
// table; it has its own command and its own fields.
const int CFakePad::sAxisCount = sizeof(sAxisCodes) / sizeof(sAxisCodes[0]);

namespace
{

// Reads a whole decimal number in [low, high] from the stream; false otherwise.
bool sReadNumber(std::istringstream& words, long low, long high, long* value)
{
    // Reading a word first, not a long, lets the whole word be checked: "12x" is refused instead
    // of leaving "x" behind in the stream.
    std::string word;
    // Seven characters hold "-32768" with room to spare and keep std::stol below from ever
    // overflowing and throwing.
    if (!(words >> word) || word.empty() || word.size() > 7)
        return false;
    // Only a minus is accepted as a sign; "+5" fails in the digit loop and a lone "-" just below.
    std::size_t at = (word[0] == '-') ? 1 : 0;
    if (at == word.size())
        return false;
    for (std::size_t i = at; i < word.size(); ++i)
        if (word[i] < '0' || word[i] > '9')
            return false;
    *value = std::stol(word);
    // The value is already stored when the range check fails, so callers must ignore it on false.
    return *value >= low && *value <= high;
}

// Sets one bit, lowest bit of each byte first: BTN_START is 315, so byte 39 gets 1 << 3. This
// matches the kernel's arrays of longs on a little-endian machine. A bit past the end is silently
// dropped, so the caller must size the array for the highest code.
void sSetBit(std::vector<unsigned char>* bits, int bit)
{
    if (bit / 8 < static_cast<int>(bits->size()))
        (*bits)[bit / 8] |= static_cast<unsigned char>(1u << (bit % 8));
}

// The bytes of a long-wise bit array of the kernel's for count bits.
std::size_t sBitBytes(int count)
{
    // Rounds up to whole longs. With 64-bit longs, KEY_CNT (768) gives 12 longs or 96 bytes, and
    // EV_CNT (32) gives one long or 8 bytes.
    const std::size_t longBits = sizeof(long) * 8;
    return (count + longBits - 1) / longBits * sizeof(long);
}

} // namespace

CFakePad::CFakePad(std::string name) : mName(std::move(name)), mButtons(sButtonCount, false), mAxes(sAxisCount, 0)
{
}

// Takes one command without its newline. All checks come before the first change, so a refused
// line leaves state and queues untouched and puts the reason in why. A valid command that changes
// nothing still returns true.
bool CFakePad::Apply(const std::string& line, std::string* why)
{
    if (line.size() > sLineLimit)
    {
        *why = "line longer than " + std::to_string(sLineLimit) + " bytes";
        return false;
    }
    for (char c : line)
    {
        // This also refuses tabs and a carriage return from CRLF text. Bytes above 127 fail
        // whether char is signed (below ' ') or unsigned (above '~').
        if (c < ' ' || c > '~')
        {
            *why = "a byte that is not printable ASCII";
            return false;
        }
    }
    std::istringstream words(line);
    std::string verb;
    words >> verb;
    long first = 0;
    long second = 0;
    if (verb == "button")
    {
        if (!sReadNumber(words, 0, sButtonCount - 1, &first) || !sReadNumber(words, 0, 1, &second))
        {
            *why = "button takes a number 0 to " + std::to_string(sButtonCount - 1) + " and 0 or 1";
            return false;
        }
    }
    else if (verb == "axis")
    {
        if (!sReadNumber(words, 0, sAxisCount - 1, &first) || !sReadNumber(words, -32768, 32767, &second))
        {
            *why = "axis takes a number 0 to " + std::to_string(sAxisCount - 1) + " and -32768 to 32767";
            return false;
        }
    }
    else if (verb == "hat")
    {
        if (!sReadNumber(words, -1, 1, &first) || !sReadNumber(words, -1, 1, &second))
        {
            *why = "hat takes two of -1, 0 and 1";
            return false;
        }
    }
    else
    {
        *why = "unknown command (button, axis or hat)";
        return false;
    }
    std::string extra;
    if (words >> extra)
    {
        *why = "extra words after the command";
        return false;
    }
    // Like the kernel, only changes are reported (and a report only for a change).
    bool changed = false;
    if (verb == "button" && mButtons[first] != (second == 1))
    {
        mButtons[first] = second == 1;
        Emit(EV_KEY, sButtonCodes[first], static_cast<int>(second));
        changed = true;
    }
    else if (verb == "axis" && mAxes[first] != second)
    {
        mAxes[first] = static_cast<int>(second);
        Emit(EV_ABS, sAxisCodes[first], static_cast<int>(second));
        changed = true;
    }
    else if (verb == "hat" && (mHatX != first || mHatY != second))
    {
        // Both comparisons need the old position, so the fields are updated only after them. A
        // move from 0 0 to 1 -1 sends two events, a move to 1 0 only the first.
        if (mHatX != first)
            Emit(EV_ABS, ABS_HAT0X, static_cast<int>(first));
        if (mHatY != second)
            Emit(EV_ABS, ABS_HAT0Y, static_cast<int>(second));
        mHatX = static_cast<int>(first);
        mHatY = static_cast<int>(second);
        changed = true;
    }
    // SYN_REPORT closes the packet, so a reader takes a diagonal hat move as one step, not two.
    if (changed)
        Emit(EV_SYN, SYN_REPORT, 0);
    return true;
}

// Applies lines in order and stops at the first bad one; the lines before it stay applied. "button
// 0 1" with its newline, then "button 1 1" without one, presses button 0 and returns false. Empty
// text succeeds.
bool CFakePad::ApplyText(const std::string& text, std::string* why)
{
    std::size_t start = 0;
    while (start < text.size())
    {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
        {
            *why = "last line without its newline";
            return false;
        }
        if (!Apply(text.substr(start, end - start), why))
            return false;
        start = end + 1;
    }
    return true;
}

int CFakePad::OpenReader()
{
    // Indexing creates the empty queue that Emit will fill. Earlier events are not replayed, so a
    // new reader learns the current state through Ioctl.
    mQueues[mNextReader];
    return mNextReader++;
}

void CFakePad::CloseReader(int reader)
{
    mQueues.erase(reader);
}

// Counts bytes, not events, to match Read. An unknown reader gives 0, just like an empty queue.
std::size_t CFakePad::Pending(int reader) const
{
    const auto found = mQueues.find(reader);
    return found == mQueues.end() ? 0 : found->second.size() * sizeof(input_event);
}

std::size_t CFakePad::Read(int reader, char* out, std::size_t size)
{
    const auto found = mQueues.find(reader);
    if (found == mQueues.end())
        return 0;
    std::size_t moved = 0;
    // Moves whole events only: with 24-byte events, a 50-byte buffer receives two and the rest
    // stay queued. A buffer smaller than one event yields 0 even when events wait.
    while (!found->second.empty() && moved + sizeof(input_event) <= size)
    {
        std::memcpy(out + moved, &found->second.front(), sizeof(input_event));
        found->second.pop_front();
        moved += sizeof(input_event);
    }
    return moved;
}

void CFakePad::Emit(int type, int code, int value)
{
    timeval now{};
    gettimeofday(&now, nullptr);
    input_event event{};
    event.input_event_sec = now.tv_sec;
    event.input_event_usec = now.tv_usec;
    event.type = static_cast<__u16>(type);
    event.code = static_cast<__u16>(code);
    event.value = value;
    for (auto& queue : mQueues)
    {
        // After an overflow the queue holds just SYN_DROPPED and the new event.
        if (queue.second.size() >= sQueueLimit)
        {
            // The kernel's answer to a reader that fell behind: drop what
            // waits and say so; the reader asks for the state anew.
            queue.second.clear();
            input_event dropped = event;
            dropped.type = EV_SYN;
            dropped.code = SYN_DROPPED;
            dropped.value = 0;
            queue.second.push_back(dropped);
        }
        queue.second.push_back(event);
    }
}

// Only adds bits, so the caller passes a zeroed array. An event type the pad lacks leaves it all
// zero, which means no codes.
void CFakePad::BitsOf(int type, std::vector<unsigned char>* bits) const
{
    if (type == 0)
    {
        sSetBit(bits, EV_SYN);
        sSetBit(bits, EV_KEY);
        sSetBit(bits, EV_ABS);
    }
    else if (type == EV_KEY)
    {
        for (int code : sButtonCodes)
            sSetBit(bits, code);
    }
    else if (type == EV_ABS)
    {
        for (int code : sAxisCodes)
            sSetBit(bits, code);
        sSetBit(bits, ABS_HAT0X);
        sSetBit(bits, ABS_HAT0Y);
    }
}

// Returns a negative errno on failure. As with evdev, requests of fixed size return 0 and those of
// variable length return the bytes copied; the data itself goes to out.
int CFakePad::Ioctl(unsigned int command, const void* in, std::size_t inSize, std::vector<char>* out,
                    std::size_t outSize) const
{
    (void)in;
    out->clear();
    if (_IOC_TYPE(command) != 'E')
        return -ENOTTY; // not an event device's (the joystick device's 'j' ones among them)
    const unsigned int number = _IOC_NR(command);
    const unsigned int size = _IOC_SIZE(command);
    const unsigned int direction = _IOC_DIR(command);
    // An answer is cut to the smaller of the size coded in the command and the caller's buffer.
    const std::size_t room = std::min<std::size_t>(size, outSize);
    auto answer = [&](const void* data, std::size_t bytes) {
        bytes = std::min(bytes, room);
        out->assign(static_cast<const char*>(data), static_cast<const char*>(data) + bytes);
        return static_cast<int>(bytes);
    };
    if (direction == _IOC_READ)
    {
        if (command == EVIOCGVERSION)
        {
            const int version = EV_VERSION;
            answer(&version, sizeof version);
            return 0;
        }
        if (command == EVIOCGID)
        {
            input_id id{};
            id.bustype = BUS_VIRTUAL;
            answer(&id, sizeof id);
            return 0;
        }
        if (command == EVIOCGEFFECTS)
        {
            const int effects = 0;
            answer(&effects, sizeof effects);
            return 0;
        }
        // From here requests are matched by number alone, because the caller's buffer length is
        // part of the command and varies.
        if (number == _IOC_NR(EVIOCGNAME(0)))
            return answer(mName.c_str(), mName.size() + 1);
        if (number == _IOC_NR(EVIOCGPHYS(0)) || number == _IOC_NR(EVIOCGUNIQ(0)))
            return -ENOENT;
        if (number == _IOC_NR(EVIOCGPROP(0)) || number == _IOC_NR(EVIOCGLED(0)) ||
            number == _IOC_NR(EVIOCGSND(0)) || number == _IOC_NR(EVIOCGSW(0)))
        {
            const std::vector<char> none(room, 0);
            return answer(none.data(), none.size());
        }
        if (number == _IOC_NR(EVIOCGKEY(0)))
        {
            std::vector<unsigned char> bits(sBitBytes(KEY_CNT), 0);
            for (int i = 0; i < sButtonCount; ++i)
                if (mButtons[i])
                    sSetBit(&bits, sButtonCodes[i]);
            return answer(bits.data(), bits.size());
        }
        // The event type is added to the request number: EVIOCGBIT(EV_ABS, len) is 0x23, so type
        // is 3. The range ends right where the EVIOCGABS numbers begin.
        if (number >= _IOC_NR(EVIOCGBIT(0, 0)) && number < _IOC_NR(EVIOCGBIT(EV_MAX + 1, 0)))
        {
            const int type = static_cast<int>(number - _IOC_NR(EVIOCGBIT(0, 0)));
            std::vector<unsigned char> bits(sBitBytes(KEY_CNT), 0);
            BitsOf(type, &bits);
            // The array is sized for key codes, the largest set, so no bit is lost; the shorter
            // sets are then cut to their own length.
            const std::size_t bytes = type == 0 ? sBitBytes(EV_CNT) : type == EV_ABS ? sBitBytes(ABS_CNT) : bits.size();
            return answer(bits.data(), bytes);
        }
        if (number >= _IOC_NR(EVIOCGABS(0)) && number <= _IOC_NR(EVIOCGABS(ABS_MAX)) &&
            size == sizeof(input_absinfo))
        {
            // An axis the pad lacks is answered with zeros and success, not an error.
            const int code = static_cast<int>(number - _IOC_NR(EVIOCGABS(0)));
            input_absinfo info{};
            for (int i = 0; i < sAxisCount; ++i)
            {
                if (sAxisCodes[i] == code)
                {
                    info.value = mAxes[i];
                    info.minimum = -32768;
                    info.maximum = 32767;
                }
            }
            if (code == ABS_HAT0X || code == ABS_HAT0Y)
            {
                info.value = code == ABS_HAT0X ? mHatX : mHatY;
                info.minimum = -1;
                info.maximum = 1;
            }
            answer(&info, sizeof info);
            return 0;
        }
        return -EINVAL;
    }
    // Only the size of the argument is checked, never its value. A grab does not stop Emit from
    // feeding the other readers.
    if (direction == _IOC_WRITE)
    {
        // Taking the pad for oneself, choosing the clock: granted, nothing changes.
        if (command == EVIOCGRAB || command == EVIOCREVOKE || command == EVIOCSCLOCKID)
            return inSize == sizeof(int) ? 0 : -EINVAL;
        // No force feedback.
        return -EINVAL;
    }
    return -EINVAL;
}

// A number out of range reads as released, and in AxisValue as 0, so callers cannot tell it from a
// resting control.
bool CFakePad::ButtonDown(int button) const
{
    return button >= 0 && button < sButtonCount && mButtons[button];
}

int CFakePad::AxisValue(int axis) const
{
    return axis >= 0 && axis < sAxisCount ? mAxes[axis] : 0;
}
