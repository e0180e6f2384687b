#pragma once

#include <QSize>
#include <QString>

#include <memory>

class QImage;

/// Writes frames of one size into an MP4 file: H.264 through libx264, yuv420p with the
/// BT.709 colours of HD video, and the index at the front (+faststart) so that phones and
/// chat programs play it while it still loads. Each call returns false once something
/// failed; error() then says why, in words for the user.
class FilmEncoder
{
public:
    FilmEncoder();
    ~FilmEncoder();
    FilmEncoder(const FilmEncoder &) = delete;
    FilmEncoder &operator=(const FilmEncoder &) = delete;

    /// Creates (or truncates) path for a film of frameSize at framesPerSecond.
    bool open(const QString &path, const QSize &frameSize, int framesPerSecond);
    /// Adds image (of the frame size) as the next count frames. The repeats cost the
    /// encoder little: it sees the same picture again.
    bool addFrame(const QImage &image, int count = 1);
    /// Writes what the encoder still holds and the index, and closes the file.
    bool finish();
    /// Closes the file without finishing it (after a cancel); the file is left to the caller.
    void abandon();

    QString error() const;
    qint64 framesWritten() const;

private:
    struct State;
    std::unique_ptr<State> m;
};

/// The version of FFmpeg's libavcodec that films are encoded with, as it reports it at run time.
QString CodecLibraryVersion();
