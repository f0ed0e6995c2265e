// game-server: the simulated game server of the demo and the end-to-end tests.
#include <cstdio>
#include <random>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QHostAddress>
#include <QStringList>

#include "core/card_socket.h"
#include "core/http_front.h"
#include "core/server.h"

namespace {
// Builds a simulated game server from the command line: options become a gs::Config, the accounts
// file becomes a list of accounts, and one GameServer is then served by an HTTP front and a card
// socket in the same Qt event loop. A bad value, an unreadable file or a port that cannot be bound
// ends the process through fail with exit code 2, before the event loop starts. When both sockets
// listen, two lines on standard output name the bound ports, the HTTP one first, so a parent
// process can find them.
[[noreturn]] void fail(const QString& text) {
  std::fprintf(stderr, "game-server: %s\n", qPrintable(text));
  std::exit(2);
}

// "--draw-seconds 85=30 88=40": every word after the option's value, up to the
// next option, is one more draw length, as if the option were given again.
QStringList spreadDrawSeconds(const QStringList& args) {
  QStringList out;
  bool inList = false;
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString& word = args[i];
    if (word == "--draw-seconds") {
      out << word;
      // The word right after the option is taken whatever it looks like, so the parser judges it.
      // As the last word the option stays without a value.
      if (i + 1 < args.size()) out << args[++i];
      inList = true;
    } else if (word.startsWith("--draw-seconds=")) {
      out << word;
      inList = true;
    } else if (inList && !word.startsWith('-')) {
      // "--draw-seconds 85=30 88=40" leaves here as "--draw-seconds 85=30 --draw-seconds 88=40",
      // which the parser reads as a repeated option.
      out << "--draw-seconds" << word;
    } else {
      out << word;
      inList = false;
    }
  }
  return out;
}
}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName("game-server");

  QCommandLineParser parser;
  parser.setApplicationDescription("Simulated game server for the draw-game terminal.");
  parser.addHelpOption();
  QCommandLineOption host("host", "Address to listen on.", "ADDRESS", "127.0.0.1");
  QCommandLineOption port("http-port", "HTTP port (0: any free port).", "PORT", "8080");
  QCommandLineOption accounts("accounts", "JSON file of the accounts.", "FILE");
  QCommandLineOption seed("seed", "Seed of the draw results.", "N");
  QCommandLineOption drawSeconds("draw-seconds", "Draw length of a game, e.g. 85=30 (repeatable).",
                                 "GAME_ID=SECONDS");
  QCommandLineOption log("log", "Write every request as a JSON line to FILE.", "FILE");
  QCommandLineOption version("reply-version", "Version named by login replies.", "V", "4.0");
  QCommandLineOption cardPort("card-port", "Port of the live card game's socket (0: any free port).", "PORT",
                              "10101");
  QCommandLineOption grace("close-grace-ms", "How long after the close second a ticket still counts.", "MS",
                           "2000");
  parser.addOptions({host, port, accounts, seed, drawSeconds, log, version, grace, cardPort});
  parser.process(spreadDrawSeconds(QCoreApplication::arguments()));
  if (!parser.positionalArguments().isEmpty())
    fail("unexpected argument: " + parser.positionalArguments().join(' '));

  if (!parser.isSet(accounts)) fail("--accounts FILE is required");
  QFile file(parser.value(accounts));
  if (!file.open(QIODevice::ReadOnly)) fail("cannot read " + file.fileName() + ": " + file.errorString());
  // With exceptions off, malformed text gives a discarded value instead of throwing here, outside
  // the try block.
  gs::Json list = gs::Json::parse(file.readAll().toStdString(), nullptr, false);
  std::vector<gs::Account> parsed;
  try {
    parsed = gs::parseAccounts(list);
  } catch (const std::exception& e) {
    fail(file.fileName() + ": " + e.what());
  }

  gs::Config config;
  if (parser.isSet(seed)) {
    bool ok = false;
    config.seed = parser.value(seed).toULongLong(&ok);
    if (!ok) fail("--seed takes a whole number");
  } else {
    // Two 32-bit values fill the upper and lower half of the seed. The cast comes before the shift
    // because shifting a 32-bit value by 32 is undefined.
    config.seed = (static_cast<uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}();
  }
  for (const QString& item : parser.values(drawSeconds)) {
    QStringList pieces = item.split('=');
    bool ok = false;
    // Text without exactly one '=' leaves ok false and is refused below.
    int secs = pieces.size() == 2 ? pieces[1].toInt(&ok) : 0;
    // split gives at least one piece, so pieces[0] exists even for empty text. Game 77 needs ten
    // seconds beyond its card hand, so 77=60 is refused although 60 is fine for other games.
    if (!ok || secs < 20 || secs > 3600 || !gs::findGame(pieces[0].toStdString()) ||
        (pieces[0] == "77" && secs < gs::GameServer::kCardHandSeconds + 10))
      fail("--draw-seconds takes GAME_ID=SECONDS with a known game and 20 to 3600 seconds (70 for 77): " + item);
    config.drawSeconds[pieces[0].toStdString()] = secs;
  }
  config.replyVersion = parser.value(version).toStdString();
  bool graceOk = false;
  config.closeGraceMs = parser.value(grace).toInt(&graceOk);
  // The upper bound stays below the ten seconds between the close of betting and the end of the
  // draw.
  if (!graceOk || config.closeGraceMs < 0 || config.closeGraceMs > 9000) fail("--close-grace-ms takes 0 to 9000");

  QHostAddress address;
  if (!address.setAddress(parser.value(host))) fail("--host takes an IP address");
  auto portOf = [&parser](const QCommandLineOption& option) {
    bool ok = false;
    uint wanted = parser.value(option).toUInt(&ok);
    // The range is checked before the cast: 65536 would otherwise wrap to 0, which means any free
    // port.
    if (!ok || wanted > 65535) fail("--" + option.names().first() + " takes 0 to 65535");
    return static_cast<quint16>(wanted);
  };
  quint16 httpPort = portOf(port);

  // The clock is passed in as a function, which lets tests supply their own time. The server is
  // declared before front and cards and so is destroyed after them.
  gs::GameServer server(config, parsed, [] { return QDateTime::currentMSecsSinceEpoch(); });
  gs::HttpFront front(server, parser.value(log));
  if (!front.logError().isEmpty()) fail("cannot write the log: " + front.logError());
  quint16 bound = front.listen(address, httpPort);
  if (bound == 0) fail("cannot listen on " + parser.value(host) + ":" + parser.value(port));
  quint16 cardWanted = portOf(cardPort);
  gs::CardSocket cards(server);
  quint16 cardBound = cards.listen(address, cardWanted);
  if (cardBound == 0) fail("cannot listen on " + parser.value(host) + ":" + parser.value(cardPort));
  std::printf("listening on %s:%u\n", qPrintable(address.toString()), static_cast<unsigned>(bound));
  std::printf("card game socket on %s:%u\n", qPrintable(address.toString()), static_cast<unsigned>(cardBound));
  // Output to a pipe is buffered in blocks; without the flush a waiting parent would not see the
  // ports while the server runs.
  std::fflush(stdout);
  return app.exec();
}
