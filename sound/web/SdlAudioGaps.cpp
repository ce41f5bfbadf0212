// The parts of SDL 1.2's audio API the browser's SDL (JavaScript) lacks or gets
// wrong, as C definitions: linked with the program they take the place of the
// JavaScript ones. Only what the game's mixer uses: files read through stdio
// streams, PCM WAV files of 8 or 16 bits, conversion to 16-bit little-endian
// stereo at the same rate, and mixing in that format.
// NOTE: the browser's SDL_RWFromFile hands out numbers, not streams (the first
// one is 0, a null stream), and the stream macros call through the struct.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

SDL_RWops* sRwFrom(std::FILE* file);

std::FILE* sFile(SDL_RWops* stream)
{
    return static_cast<std::FILE*>(stream->hidden.unknown.data1);
}

long sRwSeek(SDL_RWops* stream, long offset, int whence)
{
    std::FILE* file = sFile(stream);
    if (std::fseek(file, offset, whence) != 0)
        return -1;
    return std::ftell(file);
}

size_t sRwRead(SDL_RWops* stream, void* data, size_t size, size_t count)
{
    return std::fread(data, size, count, sFile(stream));
}

size_t sRwWrite(SDL_RWops* stream, const void* data, size_t size, size_t count)
{
    return std::fwrite(data, size, count, sFile(stream));
}

int sRwClose(SDL_RWops* stream)
{
    const int status = std::fclose(sFile(stream));
    std::free(stream);
    return status == 0 ? 0 : -1;
}

SDL_RWops* sRwFrom(std::FILE* file)
{
    SDL_RWops* stream = static_cast<SDL_RWops*>(std::calloc(1, sizeof(SDL_RWops)));
    if (stream == nullptr)
    {
        std::fclose(file);
        SDL_SetError("out of memory");
        return nullptr;
    }
    stream->seek = sRwSeek;
    stream->read = sRwRead;
    stream->write = sRwWrite;
    stream->close = sRwClose;
    stream->hidden.unknown.data1 = file;
    return stream;
}

Uint32 sLe32(const Uint8* p)
{
    return static_cast<Uint32>(p[0]) | (static_cast<Uint32>(p[1]) << 8) | (static_cast<Uint32>(p[2]) << 16) |
           (static_cast<Uint32>(p[3]) << 24);
}

Uint16 sLe16(const Uint8* p)
{
    return static_cast<Uint16>(p[0] | (p[1] << 8));
}

// One sample of a supported source format as a signed 16-bit value.
Sint16 sSampleAt(const Uint8* p, SDL_AudioFormat format)
{
    switch (format)
    {
    case AUDIO_U8:
        return static_cast<Sint16>((p[0] - 128) << 8);
    case AUDIO_S8:
        return static_cast<Sint16>(static_cast<Sint8>(p[0]) * 256);
    case AUDIO_S16MSB:
        return static_cast<Sint16>((p[0] << 8) | p[1]);
    default:
        return static_cast<Sint16>(sLe16(p));
    }
}

bool sSupported(SDL_AudioFormat format, Uint8 channels)
{
    const bool known =
        format == AUDIO_U8 || format == AUDIO_S8 || format == AUDIO_S16LSB || format == AUDIO_S16MSB;
    return known && (channels == 1 || channels == 2);
}

} // namespace

extern "C" {

SDL_RWops* SDL_RWFromFile(const char* file, const char* mode)
{
    std::FILE* stream = std::fopen(file, mode);
    if (stream == nullptr)
    {
        SDL_SetError("Couldn't open %s", file);
        return nullptr;
    }
    return sRwFrom(stream);
}

SDL_AudioSpec* SDL_LoadWAV_RW(SDL_RWops* src, int freesrc, SDL_AudioSpec* spec, Uint8** audio_buf,
                              Uint32* audio_len)
{
    SDL_AudioSpec* result = nullptr;
    Uint8 header[12];
    Uint8 chunk[8];
    Uint8 format[16];
    bool haveFormat = false;
    bool explained = false;
    *audio_buf = nullptr;
    *audio_len = 0;
    if (src == nullptr || SDL_RWread(src, header, 1, 12) != 12 || std::memcmp(header, "RIFF", 4) != 0 ||
        std::memcmp(header + 8, "WAVE", 4) != 0)
        SDL_SetError("Unrecognized file type (not WAVE)");
    else
    {
        // Chunks follow each other, each padded to an even length.
        while (result == nullptr && SDL_RWread(src, chunk, 1, 8) == 8)
        {
            const Uint32 length = sLe32(chunk + 4);
            const long next = SDL_RWseek(src, 0, RW_SEEK_CUR) + static_cast<long>(length + (length & 1));
            if (std::memcmp(chunk, "fmt ", 4) == 0 && length >= 16 && SDL_RWread(src, format, 1, 16) == 16)
                haveFormat = true;
            else if (std::memcmp(chunk, "data", 4) == 0)
            {
                const Uint16 tag = sLe16(format);
                const Uint16 channels = sLe16(format + 2);
                const Uint16 bits = sLe16(format + 14);
                if (!haveFormat || tag != 1 || (bits != 8 && bits != 16) || channels < 1 || channels > 2)
                {
                    SDL_SetError("Unsupported WAV format");
                    explained = true;
                    break;
                }
                Uint8* data = static_cast<Uint8*>(std::malloc(length == 0 ? 1 : length));
                if (data == nullptr || SDL_RWread(src, data, 1, length) != length)
                {
                    std::free(data);
                    SDL_SetError("Couldn't read the WAV data");
                    explained = true;
                    break;
                }
                std::memset(spec, 0, sizeof(*spec));
                spec->freq = static_cast<int>(sLe32(format + 4));
                spec->format = bits == 8 ? AUDIO_U8 : AUDIO_S16LSB;
                spec->channels = static_cast<Uint8>(channels);
                spec->samples = 4096;
                *audio_buf = data;
                *audio_len = length;
                result = spec;
            }
            if (result == nullptr && SDL_RWseek(src, next, RW_SEEK_SET) != next)
                break;
        }
        if (result == nullptr && !explained)
            SDL_SetError("Complete WAV data chunk not found");
    }
    if (src != nullptr && freesrc != 0)
        SDL_RWclose(src);
    return result;
}

void SDL_FreeWAV(Uint8* audio_buf)
{
    std::free(audio_buf);
}

// NOTE: converts to 16-bit little-endian stereo or mono at the same rate only,
// what the game asks for; the source's channel count rides in filter_index.
int SDL_BuildAudioCVT(SDL_AudioCVT* cvt, SDL_AudioFormat src_format, Uint8 src_channels, int src_rate,
                      SDL_AudioFormat dst_format, Uint8 dst_channels, int dst_rate)
{
    std::memset(cvt, 0, sizeof(*cvt));
    if (!sSupported(src_format, src_channels) || dst_format != AUDIO_S16LSB || dst_channels != 2 ||
        src_rate != dst_rate)
    {
        SDL_SetError("Unsupported audio conversion");
        return -1;
    }
    cvt->src_format = src_format;
    cvt->dst_format = dst_format;
    cvt->filter_index = src_channels;
    cvt->needed = src_format != dst_format || src_channels != dst_channels ? 1 : 0;
    const int srcFrame = (src_format & 0xFF) / 8 * src_channels;
    cvt->len_mult = 4 / srcFrame > 1 ? 4 / srcFrame : 1;
    cvt->len_ratio = 4.0 / srcFrame;
    cvt->rate_incr = 1.0;
    return cvt->needed;
}

int SDL_ConvertAudio(SDL_AudioCVT* cvt)
{
    const int channels = cvt->filter_index;
    if (cvt->buf == nullptr || cvt->len < 0 || !sSupported(cvt->src_format, static_cast<Uint8>(channels)))
    {
        SDL_SetError("No buffer allocated for conversion");
        return -1;
    }
    const int sampleBytes = (cvt->src_format & 0xFF) / 8;
    const int frames = cvt->len / (sampleBytes * channels);
    // Backwards through the frames: every output frame is at least as long as its
    // source, so the conversion works in place.
    for (int i = frames - 1; i >= 0; --i)
    {
        const Uint8* in = cvt->buf + static_cast<size_t>(i) * sampleBytes * channels;
        const Sint16 left = sSampleAt(in, cvt->src_format);
        const Sint16 right = channels == 2 ? sSampleAt(in + sampleBytes, cvt->src_format) : left;
        Uint8* out = cvt->buf + static_cast<size_t>(i) * 4;
        const Uint16 l = static_cast<Uint16>(left);
        const Uint16 r = static_cast<Uint16>(right);
        out[0] = static_cast<Uint8>(l & 0xFF);
        out[1] = static_cast<Uint8>(l >> 8);
        out[2] = static_cast<Uint8>(r & 0xFF);
        out[3] = static_cast<Uint8>(r >> 8);
    }
    cvt->len_cvt = frames * 4;
    return 0;
}

// Adds src to dst as 16-bit little-endian samples at volume / 128, clipped, as
// SDL 1.2 mixes its device format.
void SDL_MixAudio(Uint8* dst, const Uint8* src, Uint32 len, int volume)
{
    if (volume == 0)
        return;
    for (Uint32 i = 0; i + 1 < len; i += 2)
    {
        int sample = static_cast<Sint16>(sLe16(src + i));
        sample = sample * volume / SDL_MIX_MAXVOLUME;
        sample += static_cast<Sint16>(sLe16(dst + i));
        if (sample > 32767)
            sample = 32767;
        else if (sample < -32768)
            sample = -32768;
        const Uint16 word = static_cast<Uint16>(static_cast<Sint16>(sample));
        dst[i] = static_cast<Uint8>(word & 0xFF);
        dst[i + 1] = static_cast<Uint8>(word >> 8);
    }
}

} // extern "C"
