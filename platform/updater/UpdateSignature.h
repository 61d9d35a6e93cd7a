// Ed25519 detached signatures over a whole downloaded file (libsodium).
#pragma once

#include <QByteArray>
#include <QString>

namespace vantrel::UpdateSignature {

inline constexpr int publicKeyBytes = 32;
inline constexpr int signatureBytes = 64;

// False for a wrong-sized key or signature, an unreadable file, or a signature that does not verify.
bool verify(const QByteArray &data, const QByteArray &signature, const QByteArray &publicKey);
bool verifyFile(const QString &path, const QByteArray &signature, const QByteArray &publicKey);

// The version of the signature library in use ("1.0.18").
QString libraryVersion();

} // namespace vantrel::UpdateSignature
