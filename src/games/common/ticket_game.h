#pragma once
// The frame of every timed ticket game. It runs the draw once for all of
// them: the round clock's seconds (the close with its automatic purchase,
// the result request, the time fixes), the time fix, the result fetch, the
// two flags that start the draw animation once both the clock's end and the
// result have come, the restart, the entry decision, the purchase, the exit,
// the session expiry and their teardown, the print and auto-claim toggles,
// the claim box, the info button, the information page and the after-sale
// operations.
//
// A game states its rules table (GameIdentity, RoundClockRules and
// TicketRules, given to the constructor) and its own routines: the virtual
// functions below, each named for what it does. The game's screen is built
// by buildScreen() and set up by prepareScreen(), showEntry() and
// afterEntry(); its draw animation starts in startDrawAnimation() and tells
// the frame when it has ended (drawAnimationEnded()); its result keys go
// into resultReply_, its start keys into startReply_; its board is board_
// (a plain model, drawn by the game's view on each change) with the
// handlers armed while betting is open in boardBindings_.
//
// The frame keeps these rules for every game:
// - a threshold is reached at the first tick at or below it, and a skipped
//   one runs at once, in its order, once a draw;
// - a time fix is sent, and its reply applied, only while the clock runs;
// - once a draw's betting has closed, only the next draw's restart (or
//   entry) opens the board; controls armed with the board are armed only
//   by its opening;
// - a purchase in flight holds the exit (its buttons disarmed) until its
//   outcome, and a purchase answered after its draw ended only shows and
//   prints its ticket;
// - every exit path (the exit, a failure, the session expiry) stops the
//   clock, the result re-ask, the animation and the game's own timers and
//   removes the date pickers; a game closed by a failure says why in the
//   lobby;
// - every balance and total is kept to the cent.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "games/common/after_sale.h"
#include "games/common/bindings.h"
#include "games/common/board.h"
#include "games/common/draw_game.h"
#include "games/common/info_page.h"
#include "games/common/print_engine.h"
#include "games/common/ticket_purchase.h"
#include "shell/info_panels.h"

namespace games::common {

// The steps of the close second, in the order a game runs them.
enum class CloseStep {
    AutoBuy,     // the automatic purchase (when the game allows one)
    CloseBoard,  // BoardClose
    Announce,    // the game's announcement of the close (texts, sounds)
};

// When a control of the frame takes presses: the whole visit, or only while
// the board is open (armed by BoardOpen, disarmed by BoardClose).
enum class Armed { Visit, WithBoard };

// What a press on the info button opens.
enum class InfoOpener {
    None,
    HistoryTab,     // the history tab with the start-up day in both dates
    HistoryAsLeft,  // the history tab with its dates as they stand (InfoPage::openHistoryAsLeft)
    ResultTab,
};

struct ToggleRules {
    std::string control{};  // pose 1 off, pose 2 on; "" for none
    std::string handlerKey{};
    Armed armed = Armed::Visit;
    // The print toggle: false, its pose is the whole state and it is off at
    // every entry; true, it shows and sets the session's print_enabled.
    bool session = false;
};

struct ClaimBoxRules {
    std::string field{}, button{}, handlerKey{};  // "" for no claim box
    Armed armed = Armed::WithBoard;
    std::string sound{};  // played by every press of the button ("" none)
};

// The info button runs the openers attached to it in the order they were
// first attached: the set-up's for the whole visit, the board's while the
// board is open.
struct InfoButtonRules {
    std::string control{};
    InfoOpener atSetUp = InfoOpener::None;
    std::string atSetUpKey{};
    InfoOpener withBoard = InfoOpener::HistoryTab;
    std::string withBoardKey{};
};

struct ExitControl {
    std::string control{};
    stage::Event event = stage::Event::Press;
};

// The frame's own fields by their names in the field registry ("" none).
struct TicketFieldNames {
    std::string winReceived{}, rotationWait{}, fetchBudget{}, waitTimer{}, buyInFlight{}, bettingOpen{};
};

// The information page and what its after-sale operations differ in.
struct InfoRules {
    shell::InfoPageLayout layout{};
    InfoPageRules page{};
    AfterSaleRules afterSale{};
    // The registry names of the page's lists: prefix + "_result_time",
    // prefix + "_history_id", ...
    std::string listPrefix{};
    // The report prints only while the game's print toggle is on (else
    // whatever the toggle).
    bool reportPrintNeedsToggle = false;
};

// What the start reply and the result reply both carry, written by both:
// the draw number and the next draw's time (each read in both replies when
// the game keeps them), and the history lists (each with its key in the
// start reply and in the result reply; "" where that reply does not carry
// it).
struct DrawNews {
    struct Number {
        std::string key{};
        double* field = nullptr;
    };
    struct NextDraw {
        std::string key{};
        NextDrawForm form = NextDrawForm::Whole;
        std::string* field = nullptr;
    };
    struct List {
        std::string startKey{}, resultKey{};
        core::Json* field = nullptr;
        std::function<bool(const core::Json&)> check{};  // the entries' form, when given
    };
    Number drawNumber{};
    NextDraw nextDraw{};
    std::vector<List> lists{};
};

struct TicketRules {
    // ---- the close second (the model game's order by default)
    std::array<CloseStep, 3> closeOrder{CloseStep::AutoBuy, CloseStep::CloseBoard, CloseStep::Announce};
    // ---- requests
    ResultFetchConfig result{};
    TicketPurchaseConfig purchase{};
    std::string acceptedText{};       // the accepted ticket's text, before its id
    bool timeFixAfterPrint = false;  // a time fix follows each print job that has started
    // ---- sounds and texts
    std::string placeBetsSound{};      // the call when the board opens at entry or restart
    std::string ticketSound{};         // an accepted ticket
    std::string restartOpenText{};     // written after the restart opens the board ("" none)
    // ---- the controls the frame drives
    std::string messageLine{};
    std::vector<ExitControl> exits{};
    std::string exitKey{};
    ToggleRules printToggle{};
    ToggleRules autoClaimToggle{};
    ClaimBoxRules claimBox{};
    InfoButtonRules infoButton{};
    TicketFieldNames names{};
    InfoRules info{};
};

class TicketGame : public DrawGame {
public:
    TicketGame(shell::TerminalApp& app, GameIdentity identity, RoundClockRules clock, TicketRules rules);
    ~TicketGame() override;

    void buildControls(stage::Control& screenRoot) override;
    void screenSetup() override;
    void lobbyEntry() override { rotationWait = false; }

    // ---- the draw (public for the tests and the headless terminal)
    void gameEntry();
    void boardOpen();
    void boardClose();
    void restart();
    void askResult();
    void timeFix();
    void buyTicket();
    // The exit to the lobby, also of every failure (why: what the lobby
    // says). While a purchase is in flight it waits for the outcome.
    void gameExit(const std::string& why = {}) override;
    void sessionExpiry();

    bool bettingOpen() const { return bettingOpen_; }
    bool leaving() const { return leaving_; }
    bool printOn() const;
    void setInfo(const std::string& text);
    // Prints through the one print engine (and asks a time fix after the job
    // started, when the game does).
    platform::PrintResult print(const Printout& printout);
    // Empties the board without giving the stakes back and shows it (a
    // game whose emptied board shows more than its totals extends it).
    virtual void resetBoard();

    const TicketRules& rules() const { return rules_; }
    Board& board() { return board_; }
    ResultFetch& resultFetch() { return *fetch_; }
    TicketPurchase& purchase() { return *purchase_; }
    InfoPage& infoPage();
    AfterSale& afterSale();
    std::uint64_t drawsEnded() const { return drawsEnded_; }

    bool winReceived = false;   // the result of the draw has come
    bool rotationWait = false;  // the clock has ended and the animation waits for the result

protected:
    // ---- the game's own routines
    // The set-up before the entry (the frame has reset its flags and
    // emptied the board): the game's texts, poses, chips and the like.
    virtual void prepareScreen() {}
    // The entry's display before the board opens or closes: the wheels at
    // the last result, the next draw, the history strip.
    virtual void showEntry() {}
    // The set-up's steps right after the entry.
    virtual void afterEntry() {}
    // One tick's display while the game shows; `shown`: the clock neither
    // waits for the result nor stands before the draw's start.
    virtual void showTick(double remaining, bool shown) = 0;
    // The close second's texts and sounds (CloseStep::Announce).
    virtual void announceClose() {}
    // The automatic purchase runs only while this says so.
    virtual bool autoBuyAllowed() { return true; }
    // BoardOpen's and BoardClose's own steps (after the bindings are
    // attached; before they are detached).
    virtual void onBoardOpen() {}
    virtual void onBoardClose() {}
    // After the clock's end has started the animation or the wait.
    virtual void onClockEnded() {}
    // After a time fix has re-synced the clock to the server's seconds.
    virtual void onClockResynced() {}
    // The draw animation: starts once both the clock's end and the result
    // have come, and calls drawAnimationEnded() at its end.
    virtual void startDrawAnimation() = 0;
    // Stops an animation that runs (the exit): it stays where it is.
    virtual void stopDrawAnimation() {}
    // After a good restart reply: balance, next draw, history strip.
    virtual void showRestart() {}
    // The ticket's own fields (its stakes), sent between dev and
    // current_balance.
    virtual core::FormFields betFields() = 0;
    virtual void showBalance() = 0;
    // The board total's text and the balance.
    virtual void showTotals() { showBalance(); }
    // The exit's and the session expiry's own steps (coin showers, slides,
    // the game's own timers).
    virtual void teardown() {}
    // The printouts, from the accepted replies and the loaded report.
    virtual Printout purchasePrintout(const core::Json& betReply) = 0;
    virtual Printout reprintPrintout(const core::Json& reprintReply) { return purchasePrintout(reprintReply); }
    virtual Printout cancelPrintout(const core::Json& cancelReply) = 0;
    virtual Printout claimPrintout(const core::Json& takeReply) = 0;
    virtual Printout reportPrintout() = 0;
    // The bet-details rows (position, amount) of a reprint reply.
    virtual std::vector<std::pair<std::string, std::string>> detailRows(const core::Json& reprintReply) = 0;
    // More of an accepted take reply that the game keeps (a draw number it
    // sends back with its next ticket).
    virtual void onTakeAccepted(const core::Json&) {}

    // ---- for the game's routines
    // The draw animation has ended: the next draw is asked for.
    void drawAnimationEnded();
    // Adds what both replies carry to the start and the result mappings.
    void readDrawNews(const DrawNews& news);
    TicketRules rules_;
    Board board_;
    Bindings boardBindings_;
    // The result reply: the balance comes first; the game adds its keys.
    ReplyMapping resultReply_;

private:
    // DrawGame's clock
    void onTick(double remaining) override;
    void onCloseSecond() override;
    void onResultSecond() override { askResult(); }
    void onTimeFixSecond() override { timeFix(); }
    void onClockComplete() override;

    bool canOpen();
    bool storeResult(const core::Json& reply);
    void onRestartReply(const std::string& body);
    void onAccepted(const core::Json& reply, bool sameDraw);
    void armExit(bool armed);
    void armWithBoard(bool open);
    void attachOpener(InfoOpener opener, const std::string& key, bool attach);
    void claimBoxPressed();
    void setUpToggles();
    void buildInfo(stage::Control& root);
    void setUpInfo();
    void registerFrameFields();

    struct Info;
    std::unique_ptr<TimeFix> timeFix_;
    std::unique_ptr<ResultFetch> fetch_;
    std::unique_ptr<TicketPurchase> purchase_;
    std::unique_ptr<PrintEngine> printer_;
    std::unique_ptr<Info> info_;
    bool bettingOpen_ = false;
    bool leaving_ = false;           // the exit waits for a purchase's outcome
    std::string soldWhileLeaving_;   // the accepted text of the ticket it waited for
    std::uint64_t drawsEnded_ = 0;   // draw animations ended in the visit
};

}  // namespace games::common
