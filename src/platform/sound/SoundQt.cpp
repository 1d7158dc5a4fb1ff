// The sound module: the workstation's sound input and the media player over
// Qt Multimedia, loaded on first use (see Sound.cpp).
#include <QtCore/QIODevice>
#include <QtCore/QUrl>
#include <QtMultimedia/QAudioDevice>
#include <QtMultimedia/QAudioFormat>
#include <QtMultimedia/QAudioOutput>
#include <QtMultimedia/QAudioSource>
#include <QtMultimedia/QMediaDevices>
#include <QtMultimedia/QMediaPlayer>

#include "platform/sound/SoundBackend.h"

namespace sound {

namespace {

QAudioFormat toQt(const Format& f) {
    QAudioFormat q;
    q.setSampleRate(f.sampleRate);
    q.setChannelCount(f.channels);
    // Float wins whatever the sample size. Among integers, 1 byte gives UInt8, 4 give Int32 and
    // other sizes Int16, so the default format of 2 bytes asks for Int16.
    q.setSampleFormat(f.isFloat ? QAudioFormat::Float
                                : f.bytesPerSample == 1 ? QAudioFormat::UInt8
                                : f.bytesPerSample == 4 ? QAudioFormat::Int32
                                                        : QAudioFormat::Int16);
    return q;
}

Format fromQt(const QAudioFormat& q) {
    return {q.sampleRate(), q.channelCount(), q.bytesPerSample(), q.sampleFormat() == QAudioFormat::Float};
}

// The device's input: asks for the wanted format and falls back to the one
// the device prefers.
class DeviceInput : public Input {
public:
    explicit DeviceInput(const QAudioDevice& dev) : device(dev) {}
    // May change format: Recorder asks for 16000 Hz mono and must use whatever comes back for the
    // file's header.
    bool start(QIODevice* sink, Format& format) override {
        QAudioFormat f = toQt(format);
        if (!device.isFormatSupported(f)) f = device.preferredFormat();
        // Held as a member because it has to live as long as samples are wanted; the sink remains
        // the caller's.
        source = std::make_unique<QAudioSource>(device, f);
        source->start(sink);
        if (source->error() != QAudio::NoError) return false;
        // Read back from the source itself, so it names the format in use whether or not the
        // fallback was taken.
        format = fromQt(source->format());
        return true;
    }
    void stop() override {
        // There is no source before start(), and stop() then does nothing.
        if (source) source->stop();
    }

private:
    QAudioDevice device;
    std::unique_ptr<QAudioSource> source;
};

// Members are destroyed in reverse order, so the player goes before the output it plays through.
// Keep output declared first.
class Media : public backend::Media {
public:
    Media() { player.setAudioOutput(&output); }
    void play(const QString& absolutePath) override {
        // Stopping rewinds, so playing the same file again begins at its start.
        player.stop();
        player.setSource(QUrl::fromLocalFile(absolutePath));
        player.play();
    }
    void resume() override { player.play(); }
    void pause() override { player.pause(); }
    void stop() override { player.stop(); }
    void setPosition(qint64 ms) override { player.setPosition(ms); }
    qint64 position() const override { return player.position(); }
    // Also true before the first play() and after a file has run to its end, but not while paused.
    bool stopped() const override { return player.playbackState() == QMediaPlayer::StoppedState; }
    bool paused() const override { return player.playbackState() == QMediaPlayer::PausedState; }

private:
    QAudioOutput output;
    QMediaPlayer player;
};

std::unique_ptr<Input> deviceInput() {
    // Looked up on each call, so a device connected later is found by the next recording.
    const QAudioDevice dev = QMediaDevices::defaultAudioInput();
    if (dev.isNull()) return nullptr;
    return std::make_unique<DeviceInput>(dev);
}

std::unique_ptr<backend::Media> newMedia() { return std::make_unique<Media>(); }

}  // namespace

}  // namespace sound

// Sound.cpp finds this function by its name as a string, so it needs C linkage and default
// visibility, and a rename must be made in both places.
extern "C" __attribute__((visibility("default"))) const sound::backend::Api* hvx_sound_backend() {
    // The table is static: callers keep the pointer without owning it.
    static const sound::backend::Api api = {&sound::deviceInput, &sound::newMedia};
    return &api;
}
