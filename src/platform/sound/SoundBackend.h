#pragma once
// What the sound module (SoundQt.cpp, over Qt Multimedia, loaded on first
// use) offers Sound.cpp.
#include <memory>

#include "platform/sound/Sound.h"

namespace sound::backend {

// The media player of one Player.
class Media {
public:
    virtual ~Media() = default;
    virtual void play(const QString& absolutePath) = 0;   // from its start
    virtual void resume() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual void setPosition(qint64 ms) = 0;
    virtual qint64 position() const = 0;
    virtual bool stopped() const = 0;
    virtual bool paused() const = 0;
};

struct Api {
    std::unique_ptr<Input> (*defaultInput)();   // nullptr without a device
    std::unique_ptr<Media> (*newMedia)();
};

}  // namespace sound::backend

// The module's entry point.
extern "C" const sound::backend::Api* hvx_sound_backend();
