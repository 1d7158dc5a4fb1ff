#pragma once
// What the fuzz targets share: a check that ends the run with what was
// expected (libFuzzer keeps the input that broke it), and an input taken
// apart into the pieces a target needs.
#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fuzz {

[[noreturn]] void fail(const char* what, const QString& detail = {});
// FUZZ_CHECK(condition, what[, detail]): the detail is worked out only when
// the check fails, so that checks cost nothing on the way.
#define FUZZ_CHECK(ok, ...)                         \
    do {                                            \
        if (!(ok)) ::fuzz::fail(__VA_ARGS__);       \
    } while (false)
// The text with its characters' codes, for a failure's detail.
QString shown(const QString& text);
// A folder of the run's own for files, in memory where the system offers it
// (a file written to disk each run would make fuzzing wait on the disk).
QString scratch();

// The input read from the front: pieces of it, each a length byte then the
// bytes (or what is left), then the rest.
class Input {
public:
    Input(const uint8_t* data, size_t size) : at_(reinterpret_cast<const char*>(data)), left_(size) {}
    bool empty() const { return left_ == 0; }
    uint8_t byte();                 // 0 once the input is used up
    QByteArray piece();             // up to 255 bytes
    QString text() { return QString::fromUtf8(piece()); }
    QStringList texts(int most);    // pieces as texts, as many as there are (at most `most`)
    QByteArray rest();

private:
    const char* at_;
    size_t left_;
};

}  // namespace fuzz
