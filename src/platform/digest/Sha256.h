#pragma once
// SHA-256 through libcrypto, which the database client loads anyway: it uses
// the processor's hashing instructions, several times faster than Qt's own
// code on the lines of an import. The bytes are the same as any SHA-256.
#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>

namespace digest {

class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void add(QByteArrayView bytes);
    // The 32 bytes of what was added since the last result; starts anew.
    QByteArray result();

    static QByteArray of(QByteArrayView bytes);

private:
    void begin();
    struct State;
    State* s_;
};

}  // namespace digest
