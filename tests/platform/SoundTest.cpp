/*
 * Checks recording, wave files and playback without needing sound hardware. A scripted input
 * pushes prepared samples into the recorder, and the file it writes is parsed with readWave and
 * compared with what was delivered. Playback goes to a function that notes the path. Both
 * replacements stay in force until removed, so the fixture takes them out after each test. The
 * test of the media library has to run first, because a loaded library would spoil its opening
 * check.
 */
#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>

#include "platform/sound/Sound.h"
#include "support/Fixture.h"

namespace {

// An input that delivers the given samples at once.
class ScriptedInput : public sound::Input {
public:
    ScriptedInput(QByteArray s, sound::Format f) : samples(std::move(s)), format(f) {}
    bool start(QIODevice* sink, sound::Format& f) override {
        // f works both ways: it brings the wanted format in and carries the real one out, and a
        // recorder has to describe the file by the latter.
        f = format;   // delivers its own format, whatever was asked
        // All samples are written before start returns, so a recording is complete without
        // waiting; a short write counts as a failed start.
        return sink->write(samples) == samples.size();
    }
    void stop() override { ++stops; }
    QByteArray samples;
    sound::Format format;
    int stops = 0;
};

// Makes n 16-bit little-endian samples, two bytes each. They form a sawtooth of 40 steps from
// -16000 to 39 * 800 - 16000 = 15200, which stays within the 16-bit range.
QByteArray tone(int n) {
    QByteArray b(n * 2, '\0');
    for (int i = 0; i < n; ++i) qToLittleEndian<qint16>(qint16((i % 40) * 800 - 16000), b.data() + 2 * i);
    return b;
}

// A file that cannot be opened gives the same empty result as an empty file.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class SoundTest : public ::testing::Test {
protected:
    void TearDown() override {
        sound::setInputForTests(std::nullopt);
        sound::setPlayerForTests({});
    }
    QTemporaryDir dir;
};

// On Linux this file lists every library mapped into the process, so the name appears once the
// library is loaded.
bool multimediaLoaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6Multimedia");
}

// The program starts without Qt Multimedia: the devices and the media player
// come from a module loaded on their first use. (First in this file: the
// others script the input and the player.)
TEST_F(SoundTest, TheMediaLibraryIsLoadedOnFirstUse) {
    EXPECT_FALSE(multimediaLoaded());
    // The result is dropped; the call is made for its side effect of loading the module, which
    // happens even where there is no device.
    sound::defaultInput();   // this machine's input, or none
    EXPECT_TRUE(multimediaLoaded());
}

TEST_F(SoundTest, WaveHeaderRoundTrips) {
    const sound::Format formats[] = {{}, {44100, 2, 2, false}, {8000, 1, 1, false}, {48000, 2, 4, true}};
    for (const sound::Format& f : formats) {
        const QByteArray samples = tone(100);
        // waveHeader takes a length in bytes, not samples: tone(100) counts as 200.
        const QByteArray file = sound::waveHeader(f, quint32(samples.size())) + samples;
        ASSERT_EQ(sound::waveHeader(f, 0).size(), 44);
        const auto w = sound::readWave(file);
        ASSERT_TRUE(w) << f.sampleRate;
        EXPECT_EQ(w->format, f);
        EXPECT_EQ(w->samples, samples);
    }
    // The length 12 is given because the text contains zero bytes, at which a plain string would
    // end. A header without any chunks is refused.
    EXPECT_FALSE(sound::readWave(QByteArray("RIFF\0\0\0\0WAVE", 12)));
    EXPECT_FALSE(sound::readWave(QByteArray("ID3 an mp3 file")));
}

TEST_F(SoundTest, ARecordingIsAWaveFileOfWhatTheInputDelivered) {
    const sound::Format delivered{22050, 1, 2, false};
    const QByteArray samples = tone(2205);
    ScriptedInput* input = nullptr;
    sound::setInputForTests([&] {
        // A new input is made on each call and its ownership passes to the caller; input only
        // observes the latest one, for its stop count.
        auto in = std::make_unique<ScriptedInput>(samples, delivered);
        input = in.get();
        return in;
    });
    sound::Recorder rec;
    const QString path = dir.filePath(QStringLiteral("2016_3_7_9_5_3.wav"));
    ASSERT_TRUE(rec.start(path)) << rec.error().toStdString();
    EXPECT_TRUE(rec.recording());
    EXPECT_TRUE(rec.stop());
    EXPECT_FALSE(rec.recording());
    EXPECT_FALSE(rec.stop());   // nothing running
    const auto w = sound::readWave(readAll(path));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->format, delivered);
    EXPECT_EQ(w->samples, samples);

    // Starting again finishes the running recording first.
    const QString second = dir.filePath(QStringLiteral("second.wav"));
    ASSERT_TRUE(rec.start(path));
    ASSERT_TRUE(rec.start(second));
    // This is the second recording's input, still running; the stop went to the one before it.
    EXPECT_EQ(input->stops, 0);
    EXPECT_TRUE(rec.stop());
    EXPECT_TRUE(sound::readWave(readAll(path)));
    EXPECT_TRUE(sound::readWave(readAll(second)));
}

TEST_F(SoundTest, WithoutASoundInputTheRecorderSaysSoAndWritesNothing) {
    // An empty pointer from the factory stands for a workstation without a recording device.
    sound::setInputForTests([] { return std::unique_ptr<sound::Input>(); });
    sound::Recorder rec;
    const QString path = dir.filePath(QStringLiteral("none.wav"));
    EXPECT_FALSE(rec.start(path));
    EXPECT_FALSE(rec.recording());
    EXPECT_EQ(rec.error(), QStringLiteral("No sound recording device was found on this workstation."));
    EXPECT_FALSE(QFile::exists(path));

    // A recording file that cannot be created leaves nothing either.
    sound::setInputForTests([] { return std::make_unique<ScriptedInput>(tone(10), sound::Format{}); });
    // The input works this time, so the failure can come only from the missing folder, which the
    // recorder does not create.
    EXPECT_FALSE(rec.start(dir.filePath(QStringLiteral("no/such/folder/x.wav"))));
    EXPECT_TRUE(rec.error().contains(QLatin1String("cannot be written")));
}

TEST_F(SoundTest, ThePlayerPlaysExistingFilesOnly) {
    QStringList played;
    sound::setPlayerForTests([&](const QString& p) { played << p; });
    const QString path = dir.filePath(QStringLiteral("v.wav"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A header with no samples is enough, because the scripted player notes the path and does not
    // decode the file.
    f.write(sound::waveHeader({}, 0));
    f.close();

    sound::Player p;
    EXPECT_FALSE(p.play(dir.filePath(QStringLiteral("gone.mp3"))));
    EXPECT_TRUE(p.error().contains(QLatin1String("gone.mp3")));
    ASSERT_TRUE(p.play(path));
    // Only the existing file is in the list, so the missing one was turned away before it reached
    // the player.
    EXPECT_EQ(played, QStringList{path});
    EXPECT_TRUE(p.playing());
    p.skip(1000);
    p.skip(1000);
    p.skip(-1000);
    // Skips add up: 1000 + 1000 - 1000 = 1000.
    EXPECT_EQ(p.position(), 1000);
    p.pause();
    EXPECT_TRUE(p.paused());
    // pause() is a toggle, so the second call resumes playing.
    p.pause();
    EXPECT_FALSE(p.paused());
    p.stop();
    EXPECT_FALSE(p.playing());
    EXPECT_EQ(p.position(), 0);
}

}  // namespace
