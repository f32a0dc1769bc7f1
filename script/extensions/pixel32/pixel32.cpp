/*
 * Translates script calls on Pixel32 values into operations on Image. Methods first resolve their
 * receiver through thisPixel or thisImage, then convert their arguments, run the operation and
 * wrap the outcome as a script value. Numbers go through goodNumber or, for drawing,
 * drawingNumbers, and both end in lowBits. Arguments that do not fit raise no error of their own
 * here: the call yields undefined, transparent black or an unchanged object. initExtension builds
 * the constructors first, then binds the natives table and compiles the script source.
 */
#include "script/extensions/pixel32/pixel32.hpp"

#include "script/extensions/extension-contract.hpp"
#include "script/extensions/native-results.hpp"
#include "script/extensions/pixel32/pixel32-context.hpp"
#include "script/extensions/pixel32/variable-image.hpp"
#include "script/extensions/pixel32/variable-pixel.hpp"
#include "script/extensions/random/variable-random.hpp"
#include "script/library/library-source.hpp"
#include "script/runtime/executive/executive.hpp"
#include "script/runtime/value/number-conversion.hpp"

#include <array>
#include <cmath>
#include <cstdio>
#include <optional>

namespace Nuvra::Script::Extension::Pixel32 {

namespace {

using Random::VariableRandom;

// Truncated toward zero to 64 bits, of which the low 32 serve as a signed value.
std::int32_t lowBits(double number) {
    // The unsigned step keeps the value modulo 2^32: 4294967297 becomes 1, and 3000000000 becomes
    // -1294967296. Callers therefore cannot take a result to be in range just because the number
    // was accepted.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(truncateSaturated(number)));
}

// NaN, the infinities and a set sign bit are bad.
std::optional<std::int32_t> goodNumber(Variable* value) {
    // The sign is judged on the number before truncation, so -0.5 is refused although it would
    // truncate to 0, while 3000000000 is accepted and comes out negative.
    const std::optional<double> number = acceptedNumber(value);
    if (!number) {
        return std::nullopt;
    }
    return lowBits(*number);
}

// Arguments first .. first + N - 1 as good numbers; none when one of them is bad.
template <std::size_t N>
std::optional<std::array<std::int32_t, N>> goodNumbers(VariableArray* arguments, std::uint32_t first) {
    std::array<std::int32_t, N> numbers{};
    for (std::size_t n = 0; n < N; ++n) {
        const std::optional<std::int32_t> number = goodNumber(argument(arguments, first + n));
        // Tests whether a number is present, not its value, so 0 passes. The first bad argument
        // ends the loop and the later ones are not converted.
        if (!number) {
            return std::nullopt;
        }
        numbers[n] = *number;
    }
    return numbers;
}

// The drawing natives take negative numbers too; only NaN and the infinities are bad.
std::optional<std::array<std::int32_t, 4>> drawingNumbers(VariableArray* arguments) {
    std::array<std::int32_t, 4> numbers{};
    for (std::uint32_t n = 0; n < numbers.size(); ++n) {
        const double number = argument(arguments, n)->toNumber();
        // The sign is deliberately not tested: -5 survives lowBits as -5, so a rectangle may begin
        // left of or above the image and leave the clipping to Image.
        if (!std::isfinite(number)) {
            return std::nullopt;
        }
        numbers[n] = lowBits(number);
    }
    return numbers;
}

// Replaces one channel and leaves the other three alone. The value wraps instead of clamping: with
// pixel 0x80402010, channel 1 and value 0x1FF, the mask leaves 0x80400010 and the result is
// 0x8040FF10, whereas a value of 256 would store 0.
Pixel channelSet(Pixel pixel, int channel, std::uint32_t value) {
    const std::uint32_t shift = 8 * static_cast<std::uint32_t>(channel);
    return (pixel & ~(0xFFu << shift)) | ((value & 0xFFu) << shift);
}

TPointer<Variable> pixelResult(Pixel pixel) {
    return TPointer<Variable>(VariablePixel::newVariable(pixel));
}
// Turns the empty handle by which Image reports refusal into undefined, so the natives below need
// no failure test of their own. It also means that no script value made here wraps an empty
// handle.
TPointer<Variable> imageResult(TPointer<Image> image) {
    if (!image) {
        return undefinedResult();
    }
    return TPointer<Variable>(VariableImage::newVariable(std::move(image)));
}

VariablePixel& thisPixel(Variable* thisValue) {
    return *requireClass<VariablePixel>(thisValue);
}
// Dereferences the handle without a test, relying on imageResult to wrap only images that exist.
Image& thisImage(Variable* thisValue) {
    return *requireClass<VariableImage>(thisValue)->image;
}
// An argument that must be a pixel, image or generator and is not counts as a bad number.
template <typename T> T* optionalClass(Variable* value) {
    return isVariable<T>(value) ? static_cast<T*>(value) : nullptr;
}
// The pointer is borrowed: the argument's value goes on owning the image. Null stands for an
// argument of another class, and callers must test for it.
Image* imageArgument(VariableArray* arguments, std::uint32_t n) {
    VariableImage* value = optionalClass<VariableImage>(argument(arguments, n));
    return value != nullptr ? value->image.get() : nullptr;
}

// Transparent black for an argument missing, undefined or null; a text read as "%02X" four
// times, channels it does not reach staying 0; else four numbers, bad ones giving 0.
TPointer<Variable> constructPixel(VariableFunction*, Variable*, VariableArray* arguments) {
    Variable* first = argument(arguments, 0);
    if (first->isUndefined() || first->isNull()) {
        return pixelResult(transparentBlack);
    }
    std::array<unsigned int, 4> channels{};
    // Each conversion takes at most two hex digits, and the zeroed array supplies what is not
    // reached. "FF8000" gives 255, 128, 0 and alpha 0, a fully transparent pixel; an opaque one
    // needs "FF8000FF".
    if (first->isString()) {
        const String text = first->toString();
        (void)std::sscanf(text.data(), "%02X%02X%02X%02X", &channels[0], &channels[1], &channels[2],
                          &channels[3]);
    } else {
        for (std::uint32_t n = 0; n < channels.size(); ++n) {
            // Channels are converted one by one instead of through goodNumbers, so a bad number
            // zeroes its own channel and leaves the others as given.
            channels[n] = static_cast<std::uint32_t>(goodNumber(argument(arguments, n)).value_or(0));
        }
    }
    // The mask keeps an oversized number from spilling into the next channel, since makePixel only
    // shifts and combines: 300 becomes 44.
    return pixelResult(
        makePixel(channels[0] & 0xFFu, channels[1] & 0xFFu, channels[2] & 0xFFu, channels[3] & 0xFFu));
}

TPointer<Variable> constructImage(VariableFunction*, Variable*, VariableArray* arguments) {
    const auto size = goodNumbers<2>(arguments, 0);
    if (!size) {
        return undefinedResult();
    }
    // Zero and wrapped negative sizes get past goodNumbers; newImage refuses them with an empty
    // handle, which scripts see as undefined.
    return imageResult(Image::newImage((*size)[0], (*size)[1]));
}

template <int channel> TPointer<Variable> getChannel(VariableFunction*, Variable* thisValue, VariableArray*) {
    return numberResult(channelOf(thisPixel(thisValue).pixel, channel));
}

// Changes the pixel value in place, so other references to the same value see the new channel. The
// receiver is returned even when the number was bad and nothing changed, which lets calls be
// chained.
template <int channel>
TPointer<Variable> setChannel(VariableFunction*, Variable* thisValue, VariableArray* arguments) {
    VariablePixel& pixel = thisPixel(thisValue);
    if (const std::optional<std::int32_t> value = goodNumber(argument(arguments, 0))) {
        pixel.pixel = channelSet(pixel.pixel, channel, static_cast<std::uint32_t>(*value));
    }
    return TPointer<Variable>(thisValue);
}

TPointer<Variable> pngSave(VariableFunction*, Variable* thisValue, VariableArray* arguments) {
    const Image& image = thisImage(thisValue);
    // The text needs a named local, because data() points into it and must stay valid while
    // pngSave runs.
    const String fileName = argument(arguments, 0)->toString();
    return booleanResult(image.pngSave(fileName.data()));
}

TPointer<Variable> getWidth(VariableFunction*, Variable* thisValue, VariableArray*) {
    return numberResult(thisImage(thisValue).getWidth());
}
TPointer<Variable> getHeight(VariableFunction*, Variable* thisValue, VariableArray*) {
    return numberResult(thisImage(thisValue).getHeight());
}

// One body for getPixel and getPixelX, which differ outside the image: at x = 5 in an image 4
// pixels wide the first gives transparent black, the second the pixel of column 3. Bad numbers
// give transparent black in both. The result holds a copy, so setting its channels does not alter
// the image.
template <Pixel (Image::*fetch)(std::int64_t, std::int64_t) const>
TPointer<Variable> pixelAt(VariableFunction*, Variable* thisValue, VariableArray* arguments) {
    const Image& image = thisImage(thisValue);
    const auto at = goodNumbers<2>(arguments, 0);
    return pixelResult(at ? (image.*fetch)((*at)[0], (*at)[1]) : transparentBlack);
}

// Checks the bounds itself, because row() indexes the table unchecked. Coordinates outside the
// image, bad numbers or a third argument that is no pixel leave the image untouched.
TPointer<Variable> setPixel(VariableFunction*, Variable* thisValue, VariableArray* arguments) {
    Image& image = thisImage(thisValue);
    const auto at = goodNumbers<2>(arguments, 0);
    const VariablePixel* pixel = optionalClass<VariablePixel>(argument(arguments, 2));
    // Good numbers can still wrap to negative 32-bit values.
    if (at && pixel != nullptr && (*at)[0] >= 0 && (*at)[1] >= 0 && (*at)[0] < image.getWidth() &&
        (*at)[1] < image.getHeight()) {
        image.row((*at)[1])[(*at)[0]] = pixel->pixel;
    }
    return undefinedResult();
}

// The resampling operations: a new image of the size given, or the image itself where they
// share it.
template <auto operation>
TPointer<Variable> resampleTo(VariableFunction*, Variable* thisValue, VariableArray* arguments) {
    Image& image = thisImage(thisValue);
    const auto size = goodNumbers<2>(arguments, 0);
    if (!size) {
        return undefinedResult();
    }
    // scaleUp and scaleDown hand back this very image when the size is unchanged. The result then
    // refers to the same pixels as the receiver, and drawing on one shows in the other; resize is
    // the operation that always separates them.
    return imageResult((image.*operation)((*size)[0], (*size)[1]));
}

template <auto operation> TPointer<Variable> halve(VariableFunction*, Variable* thisValue, VariableArray*) {
    return imageResult((thisImage(thisValue).*operation)());
}

TPointer<Variable> cut(VariableFunction*, Variable* thisValue, VariableArray* arguments) {
    const Image& image = thisImage(thisValue);
    const auto area = goodNumbers<4>(arguments, 0);
    if (!area) {
        return undefinedResult();
    }
    return imageResult(image.cut((*area)[0], (*area)[1], (*area)[2], (*area)[3]));
}

TPointer<Variable> clear(VariableFunction*, Variable* thisValue, VariableArray* arguments) {
    Image& image = thisImage(thisValue);
    // Without a pixel argument the image stays as it is; it is not cleared to a default colour.
    if (const VariablePixel* pixel = optionalClass<VariablePixel>(argument(arguments, 0))) {
        image.clear(pixel->pixel);
    }
    return undefinedResult();
}

// copy and blend: a rectangle of the image argument onto this image (which it may be).
template <auto operation>
TPointer<Variable> transfer(VariableFunction*, Variable* thisValue, VariableArray* arguments) {
    Image& image = thisImage(thisValue);
    const Image* source = imageArgument(arguments, 0);
    // The six numbers are dx, dy, sx, sy, lx and ly. They pass through goodNumbers, so a
    // destination of -1 cancels the whole transfer instead of being clipped, unlike the start of a
    // drawn rectangle.
    const auto n = goodNumbers<6>(arguments, 1);
    if (source != nullptr && n) {
        (image.*operation)(*source, (*n)[0], (*n)[1], (*n)[2], (*n)[3], (*n)[4], (*n)[5]);
    }
    return undefinedResult();
}

// The image parameter that the signature names is never read: the offsets are arguments 0 and 1.
template <auto operation>
TPointer<Variable> periodic(VariableFunction*, Variable* thisValue, VariableArray* arguments) {
    const Image& image = thisImage(thisValue);
    const auto offset = goodNumbers<2>(arguments, 0);
    if (!offset) {
        return undefinedResult();
    }
    return imageResult((image.*operation)((*offset)[0], (*offset)[1]));
}

template <auto operation>
TPointer<Variable> noise(VariableFunction*, Variable* thisValue, VariableArray* arguments) {
    Image& image = thisImage(thisValue);
    // The generator is passed by reference, so the noise draws on the state of the script's own
    // random value and a second call does not restart the sequence.
    if (VariableRandom* random = optionalClass<VariableRandom>(argument(arguments, 0))) {
        (image.*operation)(random->generator);
    }
    return undefinedResult();
}

template <auto operation>
TPointer<Variable> draw(VariableFunction*, Variable* thisValue, VariableArray* arguments) {
    Image& image = thisImage(thisValue);
    // Uses drawingNumbers so that negative starts reach Image. The colour is argument 4, after the
    // four numbers of the area.
    const auto area = drawingNumbers(arguments);
    const VariablePixel* pixel = optionalClass<VariablePixel>(argument(arguments, 4));
    if (area && pixel != nullptr) {
        (image.*operation)((*area)[0], (*area)[1], (*area)[2], (*area)[3], pixel->pixel);
    }
    return undefinedResult();
}

TPointer<Variable> colorRescale(VariableFunction*, Variable* thisValue, VariableArray*) {
    thisImage(thisValue).colorRescale();
    return undefinedResult();
}

// A delta of 0 is refused like a bad number.
TPointer<Variable> average(VariableFunction*, Variable* thisValue, VariableArray* arguments) {
    // The image is changed in place and returned on success, while undefined marks a refusal. The
    // tests run left to right, so average is called only with an image and three good numbers.
    // Casting back to unsigned undoes the wrap of lowBits: 4294967295 is held as -1 and arrives as
    // 4294967295. A delta of 0.5 truncates to 0 and is refused too.
    Image& image = thisImage(thisValue);
    const Image* other = imageArgument(arguments, 0);
    const auto levels = goodNumbers<3>(arguments, 1);
    if (other == nullptr || !levels ||
        !image.average(*other, static_cast<std::uint32_t>((*levels)[0]),
                       static_cast<std::uint32_t>((*levels)[1]), static_cast<std::uint32_t>((*levels)[2]))) {
        return undefinedResult();
    }
    return TPointer<Variable>(thisValue);
}

// Takes no receiver, being a member of Pixel32 itself. A file that cannot be read as a PNG gives
// undefined.
TPointer<Variable> pngLoad(VariableFunction*, Variable*, VariableArray* arguments) {
    const String fileName = argument(arguments, 0)->toString();
    return imageResult(Image::pngLoad(fileName.data()));
}

// Ties each script path to its native. Where several entries share one template, the template
// argument selects the channel or Image operation, so a new operation with a matching signature
// needs only another entry.
const NativeBinding natives[] = {
    {"Pixel32.Pixel.prototype.getR()", getChannel<0>},
    {"Pixel32.Pixel.prototype.getG()", getChannel<1>},
    {"Pixel32.Pixel.prototype.getB()", getChannel<2>},
    {"Pixel32.Pixel.prototype.getA()", getChannel<3>},
    {"Pixel32.Pixel.prototype.setR(v)", setChannel<0>},
    {"Pixel32.Pixel.prototype.setG(v)", setChannel<1>},
    {"Pixel32.Pixel.prototype.setB(v)", setChannel<2>},
    {"Pixel32.Pixel.prototype.setA(v)", setChannel<3>},
    {"Pixel32.Image.prototype.pngSave(fileName)", pngSave},
    {"Pixel32.Image.prototype.getWidth()", getWidth},
    {"Pixel32.Image.prototype.getHeight()", getHeight},
    {"Pixel32.Image.prototype.getPixel(x,y)", pixelAt<&Image::getPixel>},
    {"Pixel32.Image.prototype.getPixelX(x,y)", pixelAt<&Image::getPixelX>},
    {"Pixel32.Image.prototype.setPixel(x,y,pixel)", setPixel},
    {"Pixel32.Image.prototype.scaleUpBicubic(x,y)", resampleTo<&Image::scaleUpBicubic>},
    {"Pixel32.Image.prototype.scaleUpBilinear(x,y)", resampleTo<&Image::scaleUpBilinear>},
    {"Pixel32.Image.prototype.scaleUpNearestNeighbor(x,y)", resampleTo<&Image::scaleUpNearestNeighbor>},
    {"Pixel32.Image.prototype.scaleDownX2()", halve<&Image::scaleDownX2>},
    {"Pixel32.Image.prototype.scaleDownX2OnX()", halve<&Image::scaleDownX2OnX>},
    {"Pixel32.Image.prototype.scaleDownX2OnY()", halve<&Image::scaleDownX2OnY>},
    {"Pixel32.Image.prototype.scaleDown(x,y)", resampleTo<&Image::scaleDown>},
    {"Pixel32.Image.prototype.scaleUp(x,y)", resampleTo<&Image::scaleUp>},
    {"Pixel32.Image.prototype.resize(x,y)", resampleTo<&Image::resize>},
    {"Pixel32.Image.prototype.cut(sx,sy,lx,ly)", cut},
    {"Pixel32.Image.prototype.clear(pixel)", clear},
    {"Pixel32.Image.prototype.copy(img,dx,dy,sx,sy,lx,ly)", transfer<&Image::copy>},
    {"Pixel32.Image.prototype.wrap(img,dx,dy)", periodic<&Image::wrap>},
    {"Pixel32.Image.prototype.wrapBox(img,dx,dy)", periodic<&Image::wrapBox>},
    {"Pixel32.Image.prototype.blend(img,dx,dy,sx,sy,lx,ly)", transfer<&Image::blend>},
    {"Pixel32.Image.prototype.noise(random)", noise<&Image::noise>},
    {"Pixel32.Image.prototype.noise2Bit(random)", noise<&Image::noise2Bit>},
    {"Pixel32.Image.prototype.drawRectangle(sx,sy,lx,ly,pixel)", draw<&Image::drawRectangle>},
    {"Pixel32.Image.prototype.drawFilledRectangle(sx,sy,lx,ly,pixel)", draw<&Image::drawFilledRectangle>},
    {"Pixel32.Image.prototype.colorRescale()", colorRescale},
    {"Pixel32.Image.prototype.average(img,level1,level2,delta)", average},
    {"Pixel32.pngLoad(fileName)", pngLoad},
};

} // namespace

void initExtension(ExecutiveX_* executive, ExecutiveExtension* record) {
    nameExtension(record, "Pixel32");
    // Must come before bindNatives: the paths in the table run through Pixel32.Pixel.prototype and
    // Pixel32.Image.prototype, which exist only once the constructors have been made.
    initPrototype(record, constructPixel, constructImage);
    bindNatives(executive, natives);
    compileLibrarySource(executive, "extensions/pixel32/pixel32.js");
}

} // namespace Nuvra::Script::Extension::Pixel32
