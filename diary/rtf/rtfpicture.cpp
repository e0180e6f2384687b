/*
 * Turns one parsed {\pict} group into a page picture and the pixel size it is shown at.
 * pagePicture() chooses how the bytes are kept: a device-independent bitmap is wrapped as a BMP
 * file, a device-dependent one is decoded and encoded again, and data whose bytes sniff as a known
 * image format is kept unchanged. Anything else with data and a known type is kept as opaque bytes
 * with its type keyword, for a placeholder that can be written back. displaySize() then picks and
 * scales a size, and PictureFromRtf() drops pictures that end up with no bytes.
 */
#include "diary/rtf/rtfpicture.h"

#include "diary/rtf/picturebytes.h"

#include <algorithm>

namespace {

constexpr double TwipsPerPixel = 15; // 1440 twips an inch, 96 pixels an inch
constexpr double HimetricPerPixel = 2540.0 / 96;
// Upper bound on each shown side in pixels; each side is also held to at least 1.
constexpr int MaxDisplaySide = 20000;

// The type word written back for a placeholder picture; Ddb and Unknown have none and give an
// empty array.
QByteArray typeKeyword(PictKind kind)
{
    switch (kind) {
    case PictKind::Png: return "pngblip";
    case PictKind::Jpeg: return "jpegblip";
    case PictKind::Emf: return "emfblip";
    case PictKind::Wmf: return "wmetafile";
    case PictKind::Dib: return "dibitmap";
    case PictKind::MacPict: return "macpict";
    case PictKind::Os2: return "pmmetafile";
    case PictKind::Ddb:
    case PictKind::Unknown: break;
    }
    return {};
}

bool isMetafile(PictKind kind)
{
    return kind == PictKind::Emf || kind == PictKind::Wmf || kind == PictKind::MacPict || kind == PictKind::Os2;
}

PagePicture pagePicture(const RtfPict &p)
{
    // A DIB that fails to convert falls through to the placeholder path, and the sniffing branch
    // is never tried for it. A DDB that cannot be encoded gives nothing at all.
    if (p.kind == PictKind::Dib) {
        const QByteArray bmp = BmpFromDib(p.data);
        if (!bmp.isEmpty())
            return {bmp, "bmp", ProbePictureSize(bmp, "bmp"), {}, {}};
    } else if (p.kind == PictKind::Ddb) {
        const QImage image = ImageFromDdb(p.data, p.picw, p.pich, p.bitsPerPixel, p.widthBytes);
        const EncodedImage encoded = EncodeForPage(image);
        if (!encoded.format.isEmpty())
            return {encoded.bytes, encoded.format, image.size(), {}, {}};
        return {};
    } else if (const QByteArray sniffed = SniffPictureFormat(p.data); !sniffed.isEmpty()) {
        return {p.data, sniffed, ProbePictureSize(p.data, sniffed), {}, {}};
    }
    if (p.data.isEmpty() || p.kind == PictKind::Unknown)
        return {};
    // Metafiles and damaged pictures: shown as a placeholder, written back as they came.
    QByteArray keyword = typeKeyword(p.kind);
    // The type parameter is appended as given, so wmetafile with parameter 8 becomes wmetafile8.
    if (p.typeHasParam)
        keyword += QByteArray::number(p.typeParam);
    // A metafile that carries a bitmap is shown as that bitmap.
    const QSize pixels = p.kind == PictKind::Wmf ? ProbePictureSize(BmpFromWmf(p.data), "bmp") : QSize();
    // The picture's own picw and pich are kept alongside the bytes as the original extent.
    return {p.data, {}, pixels, keyword, QSize(p.picw, p.pich)};
}

// The goal size (twips) scaled, else the picture's own pixels scaled; a metafile's
// extent is in hundredths of a millimetre.
QSize displaySize(const RtfPict &p, const QSize &pixels)
{
    // Example: goalw 2880 twips gives 192 px, and scalex 50 then makes it 96. A metafile with no
    // goal and no pixels but picw 2540 gives 96 px.
    double w = p.goalw > 0 ? p.goalw / TwipsPerPixel
        : pixels.isValid() ? pixels.width()
        : isMetafile(p.kind) ? p.picw / HimetricPerPixel
                             : 0;
    double h = p.goalh > 0 ? p.goalh / TwipsPerPixel
        : pixels.isValid() ? pixels.height()
        : isMetafile(p.kind) ? p.pich / HimetricPerPixel
                             : 0;
    w *= p.scalex / 100.0;
    h *= p.scaley / 100.0;
    // Taken when every source is zero or a scale is zero or negative. The probed pixels are used
    // if they are non-empty, else the placeholder image's size.
    if (w <= 0 || h <= 0) {
        const QSize fallback = pixels.isValid() && !pixels.isEmpty() ? pixels : PlaceholderImage().size();
        w = fallback.width();
        h = fallback.height();
    }
    return {std::clamp(qRound(w), 1, MaxDisplaySide), std::clamp(qRound(h), 1, MaxDisplaySide)};
}

} // namespace

std::optional<ReadPicture> PictureFromRtf(const RtfPict &pict)
{
    PagePicture picture = pagePicture(pict);
    // An empty result means no data, no type, or a failed bitmap encoding.
    if (picture.bytes.isEmpty())
        return std::nullopt;
    const QSize shown = displaySize(pict, picture.pixelSize);
    return ReadPicture{std::move(picture), shown};
}
