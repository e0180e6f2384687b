/*
 * Drives FFmpeg to turn RGB images into an H.264 MP4. open sets up the output context, the libx264
 * encoder and its stream, one reusable YUV frame with a packet and a swscale fallback, then opens
 * the file and writes the header. addFrame converts a picture once and sends it as the next
 * frames, each with the next pts; finish flushes the encoder, writes the trailer and closes. State
 * holds every FFmpeg handle and the first error; once that error is set, addFrame and finish
 * refuse.
 */
#include "film/filmencoder.h"

#include "film/yuvconversion.h"

#include <QFile>
#include <QImage>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace {

QString AvText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

// The frames' colours as HD players expect them: BT.709, limited range.
void UseHdColours(AVCodecContext *codec)
{
    codec->colorspace = AVCOL_SPC_BT709;
    codec->color_primaries = AVCOL_PRI_BT709;
    codec->color_trc = AVCOL_TRC_BT709;
    codec->color_range = AVCOL_RANGE_MPEG;
    codec->chroma_sample_location = AVCHROMA_LOC_CENTER; // each chroma sample is the mean of its 2×2 pixels
}

} // namespace

struct FilmEncoder::State
{
    AVFormatContext *format = nullptr;
    AVCodecContext *codec = nullptr;
    AVStream *stream = nullptr;
    SwsContext *scaler = nullptr;
    AVFrame *frame = nullptr;
    AVPacket *packet = nullptr;
    QSize size;
    qint64 pts = 0;
    QString error;

    bool fail(const QString &what, int code = 0)
    {
        // Only the first error is kept, so a later failure during cleanup does not hide the cause;
        // returning false lets callers write both return fail(...) and x || fail(...).
        if (error.isEmpty())
            error = code ? QStringLiteral("%1（%2）").arg(what, AvText(code)) : what;
        return false;
    }

    // Every pointer it frees ends up null, so closing after finish or abandon, and again in the
    // destructor, frees nothing twice.
    void close()
    {
        if (format && format->pb)
            avio_closep(&format->pb);
        avformat_free_context(format);
        format = nullptr;
        avcodec_free_context(&codec);
        sws_freeContext(scaler);
        scaler = nullptr;
        av_frame_free(&frame);
        av_packet_free(&packet);
    }

    bool openCodec(int framesPerSecond)
    {
        const AVCodec *x264 = avcodec_find_encoder_by_name("libx264");
        if (!x264)
            return fail(QStringLiteral("本机的 FFmpeg 没有 H.264 编码器（libx264）"));
        codec = avcodec_alloc_context3(x264);
        codec->width = size.width();
        codec->height = size.height();
        codec->pix_fmt = AV_PIX_FMT_YUV420P;
        // pts count frames: with a time base of 1/30 the 45th frame starts at 1.5 s, and at 30 fps
        // a key frame comes every 150 frames.
        codec->time_base = AVRational{1, framesPerSecond};
        codec->framerate = AVRational{framesPerSecond, 1};
        codec->gop_size = framesPerSecond * 5; // seeking stays quick in a player
        codec->thread_count = 0;                // libx264 uses every core
        UseHdColours(codec);
        if (format->oformat->flags & AVFMT_GLOBALHEADER)
            codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        // superfast keeps a year of photos three times quicker than its playing time on
        // two cores (veryfast's finer partitions and motion search cost a quarter more time
        // for a tenth less size). Its one saving that costs much is mb-tree, back on here
        // with veryfast's lookahead of 10 frames: it gives the first frame of a hold the
        // quality its repeats then copy for next to nothing; without it the file doubles.
        // crf 21 looks clean on a phone at a few megabits for photos.
        av_opt_set(codec->priv_data, "preset", "superfast", 0);
        av_opt_set(codec->priv_data, "mbtree", "1", 0);
        av_opt_set(codec->priv_data, "rc-lookahead", "10", 0);
        av_opt_set(codec->priv_data, "crf", "21", 0);
        av_opt_set(codec->priv_data, "profile", "high", 0);
        if (const int rc = avcodec_open2(codec, x264, nullptr); rc < 0)
            return fail(QStringLiteral("无法启动 H.264 编码器"), rc);
        stream = avformat_new_stream(format, nullptr);
        if (!stream)
            return fail(QStringLiteral("无法建立视频流"));
        // Only a request: the muxer may pick another stream time base when it writes the header,
        // which is why drain rescales each packet.
        stream->time_base = codec->time_base;
        stream->avg_frame_rate = codec->framerate;
        return avcodec_parameters_from_context(stream->codecpar, codec) >= 0
            || fail(QStringLiteral("无法建立视频流"));
    }

    bool openFrame()
    {
        frame = av_frame_alloc();
        packet = av_packet_alloc();
        frame->format = AV_PIX_FMT_YUV420P;
        frame->width = size.width();
        frame->height = size.height();
        if (const int rc = av_frame_get_buffer(frame, 0); rc < 0)
            return fail(QStringLiteral("内存不足"), rc);
        // Same size in and out, so the scaler only converts colours, as a fallback when the direct
        // conversion declines a picture; the 1 << 16 values below are a contrast and saturation of
        // 1.0 in 16.16 fixed point.
        scaler = sws_getContext(size.width(), size.height(), AV_PIX_FMT_RGB32, size.width(), size.height(),
                                AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!scaler)
            return fail(QStringLiteral("无法转换画面的颜色"));
        // Full-range RGB in, BT.709 limited range out.
        sws_setColorspaceDetails(scaler, sws_getCoefficients(SWS_CS_ITU709), 1, sws_getCoefficients(SWS_CS_ITU709),
                                 0, 0, 1 << 16, 1 << 16);
        return true;
    }

    // Moves what the encoder has ready into the file.
    bool drain()
    {
        for (;;) {
            const int rc = avcodec_receive_packet(codec, packet);
            // EAGAIN means the encoder wants more input, and EOF that a flush is complete; both
            // end the loop without error.
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
                return true;
            if (rc < 0)
                return fail(QStringLiteral("视频编码失败"), rc);
            // Packet times come in the codec's frame-count base and are converted to the stream's
            // base before the muxer sees them.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (const int wrote = av_interleaved_write_frame(format, packet); wrote < 0)
                return fail(QStringLiteral("视频文件写入失败"), wrote);
        }
    }

    bool send(AVFrame *next)
    {
        if (const int rc = avcodec_send_frame(codec, next); rc < 0)
            return fail(QStringLiteral("视频编码失败"), rc);
        return drain();
    }
};

FilmEncoder::FilmEncoder()
    : m(std::make_unique<State>())
{}

FilmEncoder::~FilmEncoder()
{
    m->close();
}

bool FilmEncoder::open(const QString &path, const QSize &frameSize, int framesPerSecond)
{
    // yuv420p keeps one chroma sample per 2×2 pixels, so both sides must be even: 1920×1080
    // passes, 1921×1080 is refused.
    if (frameSize.width() % 2 || frameSize.height() % 2 || frameSize.isEmpty() || framesPerSecond <= 0)
        return m->fail(QStringLiteral("视频尺寸或帧率无效"));
    m->size = frameSize;
    av_log_set_level(AV_LOG_ERROR); // libx264's statistics are no concern of the user
    const QByteArray file = QFile::encodeName(path);
    if (const int rc = avformat_alloc_output_context2(&m->format, nullptr, "mp4", file.constData()); rc < 0)
        return m->fail(QStringLiteral("无法建立 MP4 文件"), rc);
    // The encoder is set up before the file is opened, so a missing libx264 fails without writing
    // to path.
    if (!m->openCodec(framesPerSecond) || !m->openFrame())
        return false;
    if (const int rc = avio_open(&m->format->pb, file.constData(), AVIO_FLAG_WRITE); rc < 0)
        return m->fail(QStringLiteral("无法写入文件 %1").arg(path), rc);
    AVDictionary *options = nullptr;
    // +faststart makes the muxer move the index to the front when it writes the trailer.
    av_dict_set(&options, "movflags", "+faststart", 0);
    const int rc = avformat_write_header(m->format, &options);
    av_dict_free(&options);
    return rc >= 0 || m->fail(QStringLiteral("无法写入 MP4 文件头"), rc);
}

bool FilmEncoder::addFrame(const QImage &image, int count)
{
    // frame is null before a successful open and after finish or abandon, so no frames can be
    // added then.
    if (!m->error.isEmpty() || !m->frame)
        return false;
    if (image.size() != m->size)
        return m->fail(QStringLiteral("画面尺寸不符"));
    const QImage rgb = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    // The encoder may still hold a reference to the buffer sent last; this gives the frame a
    // buffer that can be overwritten without changing a frame not yet encoded.
    if (av_frame_make_writable(m->frame) < 0)
        return m->fail(QStringLiteral("内存不足"));
    if (!ConvertToBt709Yuv420(rgb, m->frame->data, m->frame->linesize)) {
        const uint8_t *source[] = {rgb.constBits()};
        const int stride[] = {int(rgb.bytesPerLine())};
        sws_scale(m->scaler, source, stride, 0, rgb.height(), m->frame->data, m->frame->linesize);
    }
    // The picture is converted once and sent count times, so a 30-frame hold advances pts by 30.
    for (int i = 0; i < count; ++i) {
        m->frame->pts = m->pts++;
        if (!m->send(m->frame))
            return false;
    }
    return true;
}

bool FilmEncoder::finish()
{
    if (!m->error.isEmpty() || !m->format)
        return false;
    // A null frame starts the flush; drain then empties the encoder until it reports EOF.
    if (!m->send(nullptr))
        return false;
    if (const int rc = av_write_trailer(m->format); rc < 0)
        return m->fail(QStringLiteral("视频文件写入失败"), rc);
    // Closing here rather than in close() lets a failed final write be reported; close then finds
    // pb already null.
    if (const int rc = avio_closep(&m->format->pb); rc < 0)
        return m->fail(QStringLiteral("视频文件写入失败"), rc);
    m->close();
    return true;
}

void FilmEncoder::abandon()
{
    // No trailer is written, so the file lacks the MP4 index and does not play.
    m->close();
}

QString FilmEncoder::error() const
{
    return m->error;
}

qint64 FilmEncoder::framesWritten() const
{
    return m->pts;
}

QString CodecLibraryVersion()
{
    const unsigned version = avcodec_version();
    return QStringLiteral("%1.%2.%3")
        .arg(AV_VERSION_MAJOR(version))
        .arg(AV_VERSION_MINOR(version))
        .arg(AV_VERSION_MICRO(version));
}
