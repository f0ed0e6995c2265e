#pragma once
// What the terminal asks of the keyring module (libterminal_keyring.so): one
// request to the system keyring (Secret Service, KWallet ...) through
// qtkeychain, which the module alone links, so that the terminal loads it
// with the first secret it reads or writes, not at start.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>

namespace platform::qt {

enum class KeyringRequest { Read, Write, Delete };
enum class KeyringAnswer { Done, NoSuchEntry, Failed };

inline constexpr const char* kKeyringModule = "terminal_keyring";
// void terminal_keyring_ask(request, service, key, secret, context, done):
// starts the request (a write stores secret; never a plain-text fallback);
// done gets its answer, and a read's secret, once, from the event loop,
// unless context is gone by then.
inline constexpr const char* kAskKeyring = "terminal_keyring_ask";
using AskKeyring = void (*)(KeyringRequest request, const QString& service, const QString& key,
                            const QByteArray& secret, QObject* context,
                            std::function<void(KeyringAnswer, const QByteArray&)> done);

}  // namespace platform::qt
