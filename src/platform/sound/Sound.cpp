/*
 * Records sound into wave files, reads such files back and plays sound files. Recorder takes an
 * Input, lets it write into a WaveSink and completes the header when stopped. Player drives a
 * media object that it creates on first need. Devices and media come from the sound module through
 * api(), unless a test has set its own input or player, in which case that one is asked first.
 */
#include "platform/sound/Sound.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QIODevice>
#include <QtCore/QtEndian>

#include "platform/module/Module.h"
#include "platform/sound/SoundBackend.h"

namespace sound {

namespace {

// Two levels: nullopt means the real devices, while a maker that returns nullptr plays a
// workstation without an input.
std::optional<std::function<std::unique_ptr<Input>()>> testInput;
std::function<void(const QString&)> testPlayer;

void put16(QByteArray& b, quint16 v) {
    char c[2];
    qToLittleEndian(v, c);
    b.append(c, 2);
}
void put32(QByteArray& b, quint32 v) {
    char c[4];
    qToLittleEndian(v, c);
    b.append(c, 4);
}
// No bounds check here: the caller makes sure that the bytes from at onwards exist.
quint16 get16(const QByteArray& b, qsizetype at) { return qFromLittleEndian<quint16>(b.constData() + at); }
quint32 get32(const QByteArray& b, qsizetype at) { return qFromLittleEndian<quint32>(b.constData() + at); }

HVX_MODULE_BYTES(sound)

// The devices and the media player: the module, loaded on first use.
const backend::Api* api(QString* why = nullptr) {
    using Entry = const backend::Api* (*)();
    auto f = reinterpret_cast<Entry>(module::entry("sound", hvx_module_sound_begin, hvx_module_sound_end, "hvx_sound_backend", why));
    return f ? f() : nullptr;
}

}  // namespace

namespace detail {

// A wave file written as the samples arrive; closing it completes the header.
class WaveSink : public QIODevice {
public:
    bool open(const QString& path, const Format& f) {
        file.setFileName(path);
        format = f;
        bytes = 0;
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
        // A header with length 0 holds the place, so samples start at byte 44 and complete() can
        // write over it without moving them.
        if (file.write(waveHeader(f, 0)) != 44) return false;
        return QIODevice::open(QIODevice::WriteOnly);
    }
    // The input may deliver another format than the one asked for.
    void setFormat(const Format& f) { format = f; }
    bool complete() {
        if (!file.isOpen()) return false;
        // Closes the device side first, so that no sample can arrive once the file position is
        // back at 0.
        QIODevice::close();
        const bool ok = file.seek(0) && file.write(waveHeader(format, quint32(bytes))) == 44 && file.flush();
        file.close();
        return ok;
    }
    void discard() {
        QIODevice::close();
        if (file.isOpen()) file.close();
        file.remove();
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 len) override {
        const qint64 n = file.write(data, len);
        // Counts only what the file really took, because complete() writes this number as the data
        // length.
        if (n > 0) bytes += n;
        return n;
    }

private:
    QFile file;
    Format format;
    qint64 bytes = 0;
};

}  // namespace detail

QByteArray waveHeader(const Format& f, quint32 dataBytes) {
    QByteArray h("RIFF");
    // The length leaves out the first 8 bytes of the 44. One second in the default format is 32000
    // bytes of samples, so this field holds 32036.
    put32(h, 36 + dataBytes);
    h += "WAVEfmt ";
    put32(h, 16);
    // Format tag: 3 for floating-point samples, 1 for integer PCM.
    put16(h, f.isFloat ? 3 : 1);
    put16(h, quint16(f.channels));
    put32(h, quint32(f.sampleRate));
    // Bytes per second, then bytes per frame, then bits per sample: 32000, 2 and 16 for the
    // default format.
    put32(h, quint32(f.sampleRate * f.channels * f.bytesPerSample));
    put16(h, quint16(f.channels * f.bytesPerSample));
    put16(h, quint16(8 * f.bytesPerSample));
    h += "data";
    put32(h, dataBytes);
    return h;
}

std::optional<Wave> readWave(const QByteArray& b) {
    if (b.size() < 12 || !b.startsWith("RIFF") || b.mid(8, 4) != "WAVE") return std::nullopt;
    std::optional<Format> fmt;
    // Walks the chunks after the 12-byte RIFF header and passes over unknown ones. The format must
    // come before the data, or the result is empty.
    for (qsizetype at = 12; at + 8 <= b.size();) {
        const QByteArray id = b.mid(at, 4);
        const quint32 len = get32(b, at + 4);
        const qsizetype body = at + 8;
        if (id == "fmt " && len >= 16 && body + 16 <= b.size()) {
            const quint16 tag = get16(b, body);
            if (tag != 1 && tag != 3) return std::nullopt;
            fmt = Format{int(get32(b, body + 4)), get16(b, body + 2), get16(b, body + 14) / 8, tag == 3};
        } else if (id == "data") {
            if (!fmt) return std::nullopt;
            // A length that runs past the end is cut to the bytes present, so a truncated file
            // still gives its samples.
            return Wave{*fmt, b.mid(body, std::min<qsizetype>(len, b.size() - body))};
        }
        // Chunks start at even offsets: a body of 5 bytes is followed by one padding byte, moving
        // on 14 in all with its header.
        at = body + len + (len & 1);
    }
    return std::nullopt;
}

std::unique_ptr<Input> defaultInput() {
    if (testInput) return (*testInput)();
    const backend::Api* a = api();
    return a ? a->defaultInput() : nullptr;
}

void setInputForTests(std::optional<std::function<std::unique_ptr<Input>()>> make) { testInput = std::move(make); }

struct Recorder::Impl {
    std::unique_ptr<Input> input;
    detail::WaveSink sink;
    QString path, error;
    bool running = false;
};

Recorder::Recorder() : d(std::make_unique<Impl>()) {}

// Completes a running recording; otherwise its header would keep a data length of 0.
Recorder::~Recorder() { stop(); }

bool Recorder::start(const QString& path) {
    stop();
    d->error.clear();
    // Asked for before the file is opened, so without an input an existing file stays untouched. A
    // sound module that cannot be loaded ends here too, with the same message.
    auto input = defaultInput();
    if (!input) {
        d->error = QStringLiteral("No sound recording device was found on this workstation.");
        return false;
    }
    Format f;
    if (!d->sink.open(path, f)) {
        d->error = QStringLiteral("The recording file %1 cannot be written.").arg(path);
        d->sink.discard();
        return false;
    }
    if (!input->start(&d->sink, f)) {
        d->error = QStringLiteral("The sound recording device could not be started.");
        // Stops the input before its sink is closed and the file removed.
        input->stop();
        d->sink.discard();
        return false;
    }
    // start() may have changed f to what the device delivers, and the final header must describe
    // those samples.
    d->sink.setFormat(f);
    d->input = std::move(input);
    d->path = path;
    d->running = true;
    return true;
}

bool Recorder::stop() {
    if (!d->running) return false;
    d->running = false;
    // The input is stopped and destroyed before the sink is completed, so nothing writes into a
    // closed sink. False can also mean that the header could not be written; error() then says so.
    d->input->stop();
    d->input.reset();
    if (!d->sink.complete()) {
        d->error = QStringLiteral("The recording file %1 could not be completed.").arg(d->path);
        return false;
    }
    return true;
}

bool Recorder::recording() const { return d->running; }
QString Recorder::path() const { return d->path; }
QString Recorder::error() const { return d->error; }

struct Player::Impl {
    std::unique_ptr<backend::Media> media;
    QString current, error;
    bool playing = false, paused = false;
    qint64 position = 0;   // kept for the scripted player

    // Creates the media object once and keeps it. After a failure media stays empty, so the next
    // play() tries again.
    backend::Media* player() {
        if (!media)
            if (const backend::Api* a = api(&error)) media = a->newMedia();
        return media.get();
    }
};

Player::Player() : d(std::make_unique<Impl>()) {}
Player::~Player() = default;

bool Player::play(const QString& path) {
    d->error.clear();
    if (!QFileInfo(path).isFile()) {
        d->error = QStringLiteral("The sound file %1 was not found.").arg(path);
        return false;
    }
    d->current = path;
    d->playing = true;
    d->paused = false;
    // With a scripted player no media object is made, and these fields alone answer for the state.
    d->position = 0;
    if (testPlayer) {
        testPlayer(path);
        return true;
    }
    backend::Media* m = d->player();
    if (!m) {
        d->playing = false;
        // The right-hand side is built first, so the module's reason in d->error ends up inside
        // the new message.
        d->error = QStringLiteral("The sound file %1 cannot be played on this workstation: %2.").arg(path, d->error);
        return false;
    }
    m->play(QFileInfo(path).absoluteFilePath());
    return true;
}

void Player::pause() {
    if (!d->playing) return;
    d->paused = !d->paused;
    if (d->media) d->paused ? d->media->pause() : d->media->resume();
}

void Player::stop() {
    d->playing = d->paused = false;
    d->position = 0;
    if (d->media) d->media->stop();
}

void Player::skip(qint64 ms) {
    if (!d->playing) return;
    // Never goes before the start: at 2000 ms, skip(-5000) gives 0. There is no upper limit here.
    if (d->media) d->media->setPosition(std::max<qint64>(0, d->media->position() + ms));
    else d->position = std::max<qint64>(0, d->position + ms);
}

qint64 Player::position() const { return d->media ? d->media->position() : d->position; }
bool Player::playing() const {
    // A paused file still counts as playing. With a media object the answer turns false by itself
    // when the file ends.
    return d->media ? !d->media->stopped() : d->playing;
}
bool Player::paused() const { return d->media ? d->media->paused() : d->paused; }
QString Player::current() const { return d->current; }
QString Player::error() const { return d->error; }

void setPlayerForTests(std::function<void(const QString&)> played) { testPlayer = std::move(played); }

}  // namespace sound
