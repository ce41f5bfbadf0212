#pragma once

#include <linux/input.h>

#include <cstddef>
#include <deque>
#include <map>
#include <string>
#include <vector>

// One pad as the kernel's event device would show it (an xpad-like gamepad:
// eleven buttons, six axes, one d-pad), driven by control lines instead of a
// cable. It answers the event device's ioctls and keeps one queue of events
// per open reader, as the kernel does, so that SDL's evdev code reads it as it
// reads a real pad. No FUSE here: main.cpp serves it as files.
class CFakePad
{
public:
    // The pad's buttons in SDL's order (key codes ascending from BTN_JOYSTICK).
    static const int sButtonCodes[];
    static const int sButtonCount;
    // The pad's axes in SDL's order (ABS codes ascending, the hat's left out).
    static const int sAxisCodes[];
    static const int sAxisCount;
    // How many events a reader may have waiting before its queue is dropped
    // (as the kernel does: then a SYN_DROPPED tells it to read the state anew).
    static constexpr std::size_t sQueueLimit = 1024;
    // The longest control line taken.
    static constexpr std::size_t sLineLimit = 80;

    explicit CFakePad(std::string name);

    // Applies one control line (no newline): "button N 0|1", "axis N VALUE"
    // (-32768 to 32767), "hat X Y" (each -1, 0 or 1); each ends in a
    // SYN_REPORT to every reader (a line that changes nothing sends nothing). False, with why, for anything else.
    bool Apply(const std::string& line, std::string* why);
    // Applies each newline-ended line of text; false, with why, at the first
    // bad one (the lines before it stay applied) or for a last line without
    // its newline.
    bool ApplyText(const std::string& text, std::string* why);

    // A new reader (an open of the device), its queue empty; its number.
    int OpenReader();
    void CloseReader(int reader);
    // The bytes of whole events the reader has waiting.
    std::size_t Pending(int reader) const;
    // Moves as many whole waiting events as fit in size bytes into out; the bytes moved.
    std::size_t Read(int reader, char* out, std::size_t size);

    // The event device's answer to a restricted ioctl: its result (>= 0) or
    // -errno, with out filled from the pad (at most outSize bytes).
    int Ioctl(unsigned int command, const void* in, std::size_t inSize, std::vector<char>* out,
              std::size_t outSize) const;

    bool ButtonDown(int button) const;
    int AxisValue(int axis) const;

private:
    void Emit(int type, int code, int value);
    void BitsOf(int type, std::vector<unsigned char>* bits) const;

    std::string mName;
    std::vector<bool> mButtons;
    std::vector<int> mAxes;
    int mHatX = 0;
    int mHatY = 0;
    int mNextReader = 1;
    std::map<int, std::deque<input_event>> mQueues;
};
