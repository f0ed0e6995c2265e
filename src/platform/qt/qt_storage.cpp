#include "platform/qt/qt_storage.h"

#include <QEvent>
#include <QEventLoop>
#include <QSettings>
#include <QTimer>

#include "platform/qt/modules/keyring.h"
#include "platform/qt/qt_gate.h"
#include "platform/qt/qt_module.h"

namespace platform::qt {

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }
std::string s(const QString& q) { return q.toStdString(); }
// A key of a record: the key in the record's settings group.
QString settingsKey(const std::string& record, const std::string& key) { return q(record) + "/" + q(key); }
}  // namespace

// ---------------------------------------------------------------- local
QtLocalStorage::QtLocalStorage()
    : settings_(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, "draw-terminal", "terminal")) {}

QtLocalStorage::QtLocalStorage(const std::string& iniFile) : settings_(std::make_unique<QSettings>(q(iniFile), QSettings::IniFormat)) {}

QtLocalStorage::~QtLocalStorage() {
    if (writer_.joinable()) writer_.join();
    settings_->sync();
}

std::optional<std::string> QtLocalStorage::get(const std::string& record, const std::string& key) const {
    const QString path = settingsKey(record, key);
    if (!settings_->contains(path)) return std::nullopt;
    return s(settings_->value(path).toString());
}

void QtLocalStorage::set(const std::string& record, const std::string& key, const std::string& value) {
    settings_->setValue(settingsKey(record, key), q(value));
    if (holder_) changedWhileHeld_ = true;
}

void QtLocalStorage::remove(const std::string& record, const std::string& key) {
    settings_->remove(settingsKey(record, key));
    if (holder_) changedWhileHeld_ = true;
}

void QtLocalStorage::flush(const std::string&) {
    if (!holder_) settings_->sync();
}

void QtLocalStorage::hold() {
    if (holder_) return;
    // The settings write their changes when the event loop hands them the
    // update they post for themselves: held back here.
    class Holder final : public QObject {
    public:
        bool eventFilter(QObject*, QEvent* e) override { return e->type() == QEvent::UpdateRequest; }
    };
    holder_ = std::make_unique<Holder>();
    settings_->installEventFilter(holder_.get());
}

void QtLocalStorage::release() {
    if (!holder_) return;
    settings_->removeEventFilter(holder_.get());
    holder_.reset();
    if (!changedWhileHeld_) return;
    changedWhileHeld_ = false;
    if (writer_.joinable()) writer_.join();
    // Written from a thread of its own, so that the file's write and its
    // sync to disk never hold up the loop. Settings objects of one file
    // share its pending changes (and lock them while the file is written),
    // so a second object's sync writes this one's changes: reads and
    // writes of this object meanwhile stay as they are, a flush waits for
    // the write under way and then writes what came since.
    writer_ = std::thread([file = settings_->fileName(), format = settings_->format()] { QSettings(file, format).sync(); });
}

std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> QtLocalStorage::dump() const {
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> out;
    for (const QString& group : settings_->childGroups()) {
        settings_->beginGroup(group);
        std::vector<std::pair<std::string, std::string>> keys;
        for (const QString& key : settings_->childKeys()) keys.emplace_back(s(key), s(settings_->value(key).toString()));
        settings_->endGroup();
        out.emplace_back(s(group), std::move(keys));
    }
    return out;
}

// ---------------------------------------------------------------- protected
namespace {

struct Answer {
    bool answered = false;
    KeyringAnswer answer = KeyringAnswer::Failed;
    QByteArray data;
};

AskKeyring keyring() {
    static const AskKeyring ask =
        moduleFunction<AskKeyring>(kKeyringModule, kAskKeyring, "protected storage: the keyring module is not loaded");
    return ask;
}

// Asks the keyring and waits for its answer, with every callback into the
// terminal held back meanwhile (EventGate) and touches left queued. Not
// answered within timeoutMs: the request may still answer later, unheard.
Answer ask(KeyringRequest request, const std::string& name, const QByteArray& secret, int timeoutMs) {
    Answer answer;
    AskKeyring start = keyring();
    if (!start) return answer;
    QEventLoop loop;
    // (Stopped with the wait, however it ends: no time-out of it fires later.)
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    timeout.start(timeoutMs);
    EventGate::Hold hold;
    start(request, QString::fromLatin1(QtProtectedStorage::kService), q(name), secret, &loop,
          [&](KeyringAnswer a, const QByteArray& data) {
              answer.answered = true;
              answer.answer = a;
              answer.data = data;
              loop.quit();
          });
    if (!answer.answered) loop.exec(QEventLoop::ExcludeUserInputEvents);
    return answer;
}

}  // namespace

QtProtectedStorage::QtProtectedStorage(int timeoutMs, Log* log) : timeoutMs_(timeoutMs), log_(log) {}

void QtProtectedStorage::unavailable() {
    available_ = false;
    if (told_ || !log_) return;
    told_ = true;
    log_->line("protected storage: no keyring (Secret Service) answers; the password is not remembered, only the "
               "user name");
}

bool QtProtectedStorage::available() {
    if (!available_) {
        // A read of a name that is never written: "no such entry" is the
        // answer of a working keyring.
        const Answer a = ask(KeyringRequest::Read, "availability-probe", {}, timeoutMs_);
        if (a.answered && a.answer != KeyringAnswer::Failed) available_ = true;
        else unavailable();
    }
    return *available_;
}

std::optional<std::string> QtProtectedStorage::read(const std::string& name) {
    if (!available()) return std::nullopt;
    const Answer a = ask(KeyringRequest::Read, name, {}, timeoutMs_);
    if (a.answered && a.answer == KeyringAnswer::Done) {
        known_.insert(name);
        return std::string(a.data.constData(), static_cast<std::size_t>(a.data.size()));
    }
    if (a.answered && a.answer == KeyringAnswer::NoSuchEntry) {
        known_.erase(name);
        return std::nullopt;
    }
    unavailable();
    return std::nullopt;
}

bool QtProtectedStorage::write(const std::string& name, const std::string& secret) {
    if (!available()) return false;
    const Answer a =
        ask(KeyringRequest::Write, name, QByteArray(secret.data(), static_cast<qsizetype>(secret.size())), timeoutMs_);
    if (a.answered && a.answer == KeyringAnswer::Done) {
        known_.insert(name);
        return true;
    }
    unavailable();
    return false;
}

void QtProtectedStorage::remove(const std::string& name) {
    if (!available()) return;
    const Answer a = ask(KeyringRequest::Delete, name, {}, timeoutMs_);
    if (!a.answered) unavailable();
    known_.erase(name);
}

std::vector<std::string> QtProtectedStorage::names() const { return {known_.begin(), known_.end()}; }

}  // namespace platform::qt
