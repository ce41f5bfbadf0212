#pragma once

#include <cstring>

// Run-length packet encoders for TGA pixel data, one per pixel size.
class CTgaKompbase
{
public:
    virtual ~CTgaKompbase() = default;
    // Encodes rows of width pixels (skipping skip further pixels after each row) into
    // destination; returns the bytes written. NOTE: destination needs room for
    // width x rows x 2 pixels' bytes in the worst case.
    virtual int Compress(void* source, unsigned char* destination, int width, int rows, int skip) = 0;
};

// Packets hold at most 127 pixels; two equal neighbours always start a run
// packet, so raw packets never contain two equal adjacent pixels.
template <class T>
class CTgaKompressor : public CTgaKompbase
{
public:
    int Compress(void* source, unsigned char* destination, int width, int rows, int skip) override
    {
        const T* row = static_cast<const T*>(source);
        unsigned char* out = destination;
        for (int y = 0; y < rows; ++y)
        {
            out = CompressRow(row, out, width);
            row += width + skip;
        }
        return static_cast<int>(out - destination);
    }

private:
    static bool Same(const T& a, const T& b) { return a == b; }

    static unsigned char* CompressRow(const T* row, unsigned char* out, int width)
    {
        constexpr int maxPacket = 127;
        int i = 0;
        while (i < width)
        {
            const int left = width - i;
            const int limit = left < maxPacket ? left : maxPacket;
            if (left >= 2 && Same(row[i], row[i + 1]))
            {
                int length = 2;
                while (length < limit && Same(row[i + length], row[i]))
                    ++length;
                *out++ = static_cast<unsigned char>(0x80 + length - 1);
                std::memcpy(out, &row[i], sizeof(T));
                out += sizeof(T);
                i += length;
            }
            else
            {
                // Stop before the first pair of equal neighbours: they start the next run.
                int length = 1;
                while (length < limit && !(i + length + 1 < width && Same(row[i + length], row[i + length + 1])))
                    ++length;
                *out++ = static_cast<unsigned char>(length - 1);
                std::memcpy(out, &row[i], sizeof(T) * static_cast<size_t>(length));
                out += sizeof(T) * static_cast<size_t>(length);
                i += length;
            }
        }
        return out;
    }
};
