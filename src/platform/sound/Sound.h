#pragma once
// Voice notes: recording from the workstation's sound input into wave files,
// and playing sound files back. Over Qt Multimedia; tests script the input
// and the player.
#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <functional>
#include <memory>
#include <optional>

class QIODevice;

namespace sound {

// Samples as a wave file holds them: interleaved, little-endian.
struct Format {
    int sampleRate = 16000;
    int channels = 1;
    int bytesPerSample = 2;
    bool isFloat = false;
    bool operator==(const Format&) const = default;
};

// The 44-byte header of a wave file with dataBytes of samples.
QByteArray waveHeader(const Format& f, quint32 dataBytes);
struct Wave {
    Format format;
    QByteArray samples;
};
// A wave file's format and samples; nothing when the bytes are not one.
std::optional<Wave> readWave(const QByteArray& bytes);

// Where sound comes from.
class Input {
public:
    virtual ~Input() = default;
    // Starts writing samples into sink; the format may be changed to the one
    // the input delivers. False when the input cannot start.
    virtual bool start(QIODevice* sink, Format& format) = 0;
    virtual void stop() = 0;
};

// The workstation's default sound input; nullptr when it has none.
std::unique_ptr<Input> defaultInput();
// Tests: what defaultInput() hands out (a maker that returns nullptr: no
// input); nullopt restores the workstation's devices.
void setInputForTests(std::optional<std::function<std::unique_ptr<Input>()>> make);

// Records one wave file at a time.
class Recorder {
public:
    Recorder();
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Starts recording into the file (a recording already running is finished
    // first). Without a sound input, or when the file cannot be created, it
    // returns false with the reason in error() and writes nothing.
    bool start(const QString& path);
    // Stops and completes the file; false when no recording was running.
    bool stop();
    bool recording() const;
    QString path() const;     // the file of the running or last recording
    QString error() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Plays one sound file (wave, MP3, MP4) at a time.
class Player {
public:
    Player();
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // False with error() when the file is missing.
    bool play(const QString& path);
    void pause();              // pauses, or resumes a paused file
    void stop();               // stops and rewinds
    void skip(qint64 ms);      // moves the position by ms (back when negative)
    qint64 position() const;   // milliseconds
    bool playing() const;
    bool paused() const;
    QString current() const;
    QString error() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Tests: files are handed to this instead of the media player; nullptr
// restores the media player.
void setPlayerForTests(std::function<void(const QString& path)> played);

}  // namespace sound
