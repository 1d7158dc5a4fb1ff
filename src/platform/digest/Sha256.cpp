#include "platform/digest/Sha256.h"

#include <QtCore/QCryptographicHash>
#include <openssl/evp.h>
#include <optional>
#include <stdexcept>

namespace digest {

namespace {

// Fetched once for the program's life; null when libcrypto offers none, and
// then Qt's own code hashes.
const EVP_MD* algorithm() {
    static const EVP_MD* md = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    return md;
}

}  // namespace

struct Sha256::State {
    EVP_MD_CTX* ctx = nullptr;
    bool begun = false;
    std::optional<QCryptographicHash> qt;   // libcrypto could not begin one
};

Sha256::Sha256() : s_(new State) {
    if (algorithm()) s_->ctx = EVP_MD_CTX_new();
}

Sha256::~Sha256() {
    EVP_MD_CTX_free(s_->ctx);
    delete s_;
}

void Sha256::begin() {
    s_->begun = true;
    if (s_->qt) return;
    if (!s_->ctx || EVP_DigestInit_ex2(s_->ctx, algorithm(), nullptr) != 1) s_->qt.emplace(QCryptographicHash::Sha256);
}

void Sha256::add(QByteArrayView bytes) {
    if (!s_->begun) begin();
    if (s_->qt) s_->qt->addData(bytes);
    // Only a context in a wrong state fails here: the program's fault, never the data's.
    else if (EVP_DigestUpdate(s_->ctx, bytes.data(), size_t(bytes.size())) != 1) throw std::runtime_error("SHA-256: libcrypto refused the data");
}

QByteArray Sha256::result() {
    if (!s_->begun) begin();
    s_->begun = false;
    if (s_->qt) {
        const QByteArray out = s_->qt->result();
        s_->qt->reset();
        return out;
    }
    QByteArray out(32, Qt::Uninitialized);
    unsigned n = 0;
    if (EVP_DigestFinal_ex(s_->ctx, reinterpret_cast<unsigned char*>(out.data()), &n) != 1 || n != 32) throw std::runtime_error("SHA-256: libcrypto gave no result");
    return out;
}

QByteArray Sha256::of(QByteArrayView bytes) {
    Sha256 h;
    h.add(bytes);
    return h.result();
}

}  // namespace digest
