#include "ui/StackBlur.h"

#include <array>

namespace
{
// The published 8-bit Stack Blur normalisation tables, indexed by radius.
constexpr std::array<juce::uint16, 255> mulTable {
    512, 512, 456, 512, 328, 456, 335, 512, 405, 328, 271, 456, 388, 335, 292, 512,
    454, 405, 364, 328, 298, 271, 496, 456, 420, 388, 360, 335, 312, 292, 273, 512,
    482, 454, 428, 405, 383, 364, 345, 328, 312, 298, 284, 271, 259, 496, 475, 456,
    437, 420, 404, 388, 374, 360, 347, 335, 323, 312, 302, 292, 282, 273, 265, 512,
    497, 482, 468, 454, 441, 428, 417, 405, 394, 383, 373, 364, 354, 345, 337, 328,
    320, 312, 305, 298, 291, 284, 278, 271, 265, 259, 507, 496, 485, 475, 465, 456,
    446, 437, 428, 420, 412, 404, 396, 388, 381, 374, 367, 360, 354, 347, 341, 335,
    329, 323, 318, 312, 307, 302, 297, 292, 287, 282, 278, 273, 269, 265, 261, 512,
    505, 497, 489, 482, 475, 468, 461, 454, 447, 441, 435, 428, 422, 417, 411, 405,
    399, 394, 389, 383, 378, 373, 368, 364, 359, 354, 350, 345, 341, 337, 332, 328,
    324, 320, 316, 312, 309, 305, 301, 298, 294, 291, 287, 284, 281, 278, 274, 271,
    268, 265, 262, 259, 257, 507, 501, 496, 491, 485, 480, 475, 470, 465, 460, 456,
    451, 446, 442, 437, 433, 428, 424, 420, 416, 412, 408, 404, 400, 396, 392, 388,
    385, 381, 377, 374, 370, 367, 363, 360, 357, 354, 350, 347, 344, 341, 338, 335,
    332, 329, 326, 323, 320, 318, 315, 312, 310, 307, 304, 302, 299, 297, 294, 292,
    289, 287, 285, 282, 280, 278, 275, 273, 271, 269, 267, 265, 263, 261, 259,
};

constexpr std::array<juce::uint8, 255> shrTable {
    9, 11, 12, 13, 13, 14, 14, 15, 15, 15, 15, 16, 16, 16, 16, 17,
    17, 17, 17, 17, 17, 17, 18, 18, 18, 18, 18, 18, 18, 18, 18, 19,
    19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 20, 20, 20,
    20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 21,
    21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 21,
    21, 21, 21, 21, 21, 21, 21, 21, 21, 21, 22, 22, 22, 22, 22, 22,
    22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22,
    22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 23,
    23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23,
    23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23,
    23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23, 23,
    23, 23, 23, 23, 23, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24,
    24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24,
    24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24,
    24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24,
    24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24,
};

constexpr int ringSize = 2 * stackblur::maxRadius + 1;

/** Consecutive samples of one line: first points at channel 0 of the first sample, and
    consecutive samples are stride bytes apart. */
struct StackBlurLine
{
    juce::uint8* first;
    int n, stride;

    juce::uint8* sample (int index) const noexcept { return first + (size_t) index * (size_t) stride; }
};

/** The running state of one line: the ring of the last 2r + 1 samples and the kernel's sums. */
template <int numChannels>
struct StackBlurStack
{
    std::array<std::array<juce::uint8, numChannels>, ringSize> ring;

    // The sums stay below 2^32: at radius 254 the weighted sum of 255s times the multiplier is
    // 4,294,576,125. They must be unsigned, as they pass 2^31 from radius 181 on.
    juce::uint32 sum[numChannels] = {}, sumIn[numChannels] = {}, sumOut[numChannels] = {};
};

/** Loads the stack for the line's first sample: r + 1 copies of the edge leaving, and the next
    r samples (the last one repeated past the end) coming in. */
template <int numChannels>
void fillStackBlurStack (StackBlurStack<numChannels>& stack, const StackBlurLine& line, int r) noexcept
{
    const int last = line.n - 1;

    for (int i = 0; i <= r; ++i)
    {
        const auto* edge = line.sample (0);

        for (int c = 0; c < numChannels; ++c)
        {
            stack.ring[(size_t) i][(size_t) c] = edge[c];
            stack.sum[c] += (juce::uint32) edge[c] * (juce::uint32) (i + 1);
            stack.sumOut[c] += edge[c];
        }
    }

    for (int i = 1; i <= r; ++i)
    {
        const auto* px = line.sample (juce::jmin (i, last));

        for (int c = 0; c < numChannels; ++c)
        {
            stack.ring[(size_t) (i + r)][(size_t) c] = px[c];
            stack.sum[c] += (juce::uint32) px[c] * (juce::uint32) (r + 1 - i);
            stack.sumIn[c] += px[c];
        }
    }
}

/** Writes each blurred sample and slides the stack on by one. */
template <int numChannels>
void slideStackBlurStack (StackBlurStack<numChannels>& stack, const StackBlurLine& line, int r) noexcept
{
    const int div = 2 * r + 1;
    const juce::uint32 mul = mulTable[(size_t) r];
    const int shr = shrTable[(size_t) r];
    const int last = line.n - 1;
    auto& sum = stack.sum;
    auto& sumIn = stack.sumIn;
    auto& sumOut = stack.sumOut;

    int sp = r;
    int xp = juce::jmin (r, last);

    for (int x = 0; x < line.n; ++x)
    {
        auto* out = line.sample (x);

        int ringStart = sp + div - r;
        if (ringStart >= div)
            ringStart -= div;

        if (xp < last)
            ++xp;

        const auto* incoming = line.sample (xp);
        auto& leaving = stack.ring[(size_t) ringStart];

        if (++sp >= div)
            sp = 0;

        const auto& centre = stack.ring[(size_t) sp];

        for (int c = 0; c < numChannels; ++c)
        {
            out[c] = (juce::uint8) ((sum[c] * mul) >> shr);

            sum[c] -= sumOut[c];
            sumOut[c] -= leaving[(size_t) c];

            // Read before writing: with r = 0 the incoming sample may be this very pixel.
            const juce::uint8 in = incoming[c];
            leaving[(size_t) c] = in;
            sumIn[c] += in;
            sum[c] += sumIn[c];
        }

        for (int c = 0; c < numChannels; ++c)
        {
            sumOut[c] += centre[(size_t) c];
            sumIn[c] -= centre[(size_t) c];
        }
    }
}

/** Blurs one line of n samples of every channel in place. first points at channel 0 of the
    first sample; consecutive samples are stride bytes apart. All channels of a sample are
    handled together, which keeps the column pass cache-friendly. */
template <int numChannels>
void blurLine (juce::uint8* first, int n, int stride, int r) noexcept
{
    const StackBlurLine line { first, n, stride };
    StackBlurStack<numChannels> stack;
    fillStackBlurStack (stack, line, r);
    slideStackBlurStack (stack, line, r);
}

template <int numChannels>
void blurBitmap (juce::Image& image, int radius)
{
    const int r = juce::jlimit (0, stackblur::maxRadius, radius);

    if (r == 0 || ! image.isValid() || image.getWidth() <= 0 || image.getHeight() <= 0)
        return;

    juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);

    for (int y = 0; y < data.height; ++y)
        blurLine<numChannels> (data.getLinePointer (y), data.width, data.pixelStride, r);

    for (int x = 0; x < data.width; ++x)
        blurLine<numChannels> (data.getPixelPointer (x, 0), data.height, data.lineStride, r);
}
} // namespace

namespace stackblur
{
juce::uint16 multiplier (int radius) noexcept  { return mulTable[(size_t) juce::jlimit (0, maxRadius, radius)]; }
juce::uint8 shift (int radius) noexcept        { return shrTable[(size_t) juce::jlimit (0, maxRadius, radius)]; }
}

void stackBlurImage (juce::Image& image, int radius)
{
    switch (image.getFormat())
    {
        case juce::Image::ARGB:          blurBitmap<4> (image, radius); break;
        case juce::Image::RGB:           blurBitmap<3> (image, radius); break;
        case juce::Image::SingleChannel: blurBitmap<1> (image, radius); break;
        case juce::Image::UnknownFormat:
        default:                         break;
    }
}

void stackBlurSingleChannel (juce::Image& image, int radius)
{
    if (image.getFormat() == juce::Image::SingleChannel)
        blurBitmap<1> (image, radius);
}
