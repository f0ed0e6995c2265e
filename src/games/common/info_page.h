#pragma once
// The information page of the ticket games: the results of a day
// (drawtime), the terminal's tickets between two days (gamesummary) with
// the unclaimed filter and the ticket buttons, the rules picture and the
// sales report between two days (report) with its print button. The
// controls are the shared panels of shell::InfoPage; this class gives them
// their behaviour, parameterised by what differs between the games.
//
// Every reply is applied only while the visit that asked for it is showing
// (the request envelope drops the others); list replies that cannot be read
// are dropped, and I/O failures of these requests change nothing. A press
// whose list request is out (the tickets, the unclaimed tickets, the
// results, the report) sends nothing.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/form.h"
#include "core/json.h"
#include "shell/api.h"
#include "shell/info_panels.h"

namespace shell { class TerminalApp; }

namespace games::common {

class SummaryTable;

// ------------------------------------------------------------------ dates

// A date field's DD/MM/YYYY text as the server takes it, by character
// position: year, sep, month, sep, day ("05/03/2026" -> "2026-03-05"; an
// empty field gives only the separators, "--").
std::string fieldDateToServer(const std::string& field, const std::string& sep = "-");
// A server date (or date-time) as the report grid shows it: DD/MM/YYYY
// followed by the up to ten characters from the eleventh on ("2026-03-05
// 18:07:30" -> "05/03/2026 18:07:30", "2026-03-05" -> "05/03/2026").
std::string serverDateToField(const std::string& server);

// ------------------------------------------------------------------ lists

struct ResultRow {
    std::string drawTime;  // GridDateTime
    std::string result;    // as the game writes it
};

// One ticket of a history reply.
struct SummaryRow {
    std::string ticketId, drawNumber;
    double play = 0;
    std::string win, claim, result, drawTime, ticketTime;  // the two times as GridDateTime
    double winValue = 0;
};

// "7 -  2X" (a blank, a hyphen, two blanks); empty when the result is empty.
std::string resultWithBonus(const core::Json& result, const core::Json& bonus);
// Won and not yet claimed: claim exactly one of the markers ("No"), win above 0.
bool unclaimedWin(const SummaryRow& row, const std::vector<std::string>& markers = {"No"});

// The sales report totals of the root, by reference.
struct SalesTotalsRef {
    std::string* from = nullptr;
    std::string* to = nullptr;
    double* sale = nullptr;
    double* win = nullptr;
    double* commission = nullptr;
    double* ntp = nullptr;

    static SalesTotalsRef of(shell::TerminalApp& app);
    bool loaded() const { return from && !from->empty(); }
    void clear() const;
};

// ------------------------------------------------------------------ the page

enum class SummaryShape {
    ParallelLists,  // game_id, game_play, ... as lists at the top of the reply
    Records,        // a data list of records
};

// The buttons of the history and report panels that a game arms (a button
// that is not armed takes presses and does nothing).
struct TicketButtons {
    bool details = true, reprint = true, cancel = true, claim = true, claimAll = true, unclaimed = true;
    bool loadValues = true, reportPrint = true;
};

// The sounds of the page's presses ("" none): the opening of the page as
// found, the tab buttons, the result view, ticket reload and report load
// buttons, the grid's reprint, claim and cancel (first, with or without a
// selected row) and the report print with a report loaded (whether or not
// it prints).
struct InfoSounds {
    std::string opener{}, tab{}, view{}, ticketButton{}, reportPrint{};
    bool reloadSilent = false;  // the ticket reload plays no sound, whatever the view's
};

// What differs between the games' pages.
struct InfoPageRules {
    std::string gameId;                   // game_id of every request
    shell::InfoPageLayout layout;         // names, grid keys, styles, rules pose, pick handler keys
    std::string resultDateSeparator = "-";
    SummaryShape summaryShape = SummaryShape::ParallelLists;
    // The key of a draw's bonus in the result and ticket lists.
    std::string bonusKey;
    // The result tab's and the ticket list's result text of one draw.
    using ResultText = std::function<std::string(const core::Json& result, const core::Json& bonus)>;
    ResultText resultText = resultWithBonus;
    ResultText historyResultText = resultWithBonus;
    // The claim texts of a ticket won and not yet claimed (the unclaimed list).
    std::vector<std::string> unclaimedMarkers{"No"};
    // The report reply's operator points, kept for the printout ("" none).
    std::string operatorPointsKey;
    TicketButtons buttons;
    std::string closeText;                // the game screen's message line when the page closes
    bool reprintHidesNotice = false;      // the grid reprint hides the notice first
    bool claimCancelFollowBoard = false;  // claim and cancel work only while betting is open
    bool summaryClearsMessage = false;    // the tickets and unclaimed requests empty the message line
    bool resultTabEmptiesGrid = false;    // the result tab empties its grid
    bool loadValuesAtSetUp = false;       // the load button is armed by the set-up (else by the history tab)
    bool datesAtSetUp = false;            // the set-up puts the start-up day in the history and report dates
    // A ticket whose result is not a text ends the list's handling: the
    // ticket grid stays empty, with no message.
    bool summaryResultIsText = false;
    bool resultTabLists = false;          // the result tab asks for the results of the day in its date field
    bool historyTabKeepsDates = false;    // the history tab lists the days as they stand (else the start-up day)
    // A page of the server host (a path) that the result panel's view button
    // opens in the browser instead of listing the day ("" none).
    std::string resultPage;
    InfoSounds sounds{};
};

// The ticket buttons' actions (the after-sale operations).
struct TicketActions {
    std::function<void(const std::string& ticketId)> reprint, claim, cancel;
    std::function<void()> details, claimAll;
    std::function<void()> printReport;  // reportPrint with a loaded report
};

// What the page needs of the terminal and the game.
struct InfoPageLink {
    std::function<void(const std::string& op, const core::FormFields& fields, shell::ApiHandlers handlers)> post;
    std::function<std::string()> startupDate;               // "DD/MM/YYYY"
    std::function<void(const std::string&)> gameMessage;    // the game screen's message line
    std::function<void(const std::string& soundField)> playSound;
    SalesTotalsRef totals;
    std::function<void(const std::string& path)> openPage;  // a page of the server host in the browser
};

inline constexpr const char* kNoDataText = "No data found !!!";
inline constexpr const char* kSelectDateText = "Select from date to find report !";

class InfoPage {
public:
    InfoPage(shell::InfoPage& panels, InfoPageRules rules, InfoPageLink link);

    shell::InfoPage& panels() { return panels_; }
    const InfoPageRules& rules() const { return rules_; }
    TicketActions actions;

    // The screen's set-up: the page hidden, columns and styles, the lists
    // emptied, every handler attached (claim and cancel only when they do not
    // follow the board), the reprint button armed.
    void setup();
    // BoardOpen (true) / BoardClose (false): the history claim and cancel
    // buttons' handlers, for the games where they follow the board.
    void setBettingOpen(bool open);

    // --- tabs ---
    void openHistory();  // also the game's info button
    // The page opened on the history tab with its dates as they stand, for
    // the games whose info button keeps them: the game screen's message line
    // emptied, the claim buttons armed, the totals cleared, the result grid
    // emptied, the tickets of those dates asked for, an open result picker
    // removed, the result date preset to the start-up day.
    void openHistoryAsLeft();
    void openResult();
    // The page opened on the result tab, for the games whose info button
    // opens it there: the page shown, the totals cleared, the grid emptied,
    // an open result picker removed, the date preset to the start-up day.
    void openOnResult();
    void openRules();
    void openReport();
    void close();

    // --- lists ---
    void viewResult();                               // the result panel's view
    void requestResults(const std::string& dateField);
    void viewHistory();                              // pickers removed, tickets requested, message cleared
    void reloadHistory();                            // the tickets for the panel's two dates
    void reloadUnclaimed();                          // the same, shown through the unclaimed filter
    void viewReport();
    void requestReport(const std::string& fromField, const std::string& toField);
    void printReport();                              // reportPrint
    void teardownPickers() { panels_.teardownPickers(); }

    const std::vector<ResultRow>& resultRows() const;
    // The tickets of the last history reply, whole (the grid may show them
    // through the unclaimed filter); read from the reply when first asked.
    const std::vector<SummaryRow>& summaryRows() const;
    void clearLists();

    // --- the after-sale side ---
    void setMessage(const std::string& text) { panels_.setMessage(text); }
    void notify(const std::string& text) { panels_.notify(text); }
    std::string selectedTicketId() const;
    bool hasSelection() const { return panels_.selectedHistoryRow().has_value(); }
    void setClaimButtonsArmed(bool armed);
    void setReprintEnabled(bool enabled);

    // Parses the rows of a gamesummary reply (status true) in the page's
    // shape, with its bonus key and result text.
    static std::vector<SummaryRow> summaryOf(const core::Json& reply, const InfoPageRules& rules);
    // The operator points of the report last loaded (games that keep them).
    double operatorPoints() const { return operatorPoints_; }

private:
    void onResults(const std::string& body);
    void onSummary(const std::string& body, bool unclaimedOnly);
    void onReport(const std::string& body);
    // The tickets, shown whole or through the unclaimed filter; `press`
    // names the press that asks (none: a reload after a ticket operation).
    void requestSummary(bool unclaimedOnly, const char* press = nullptr);
    void gridReprint();
    void gridClaim();
    void gridCancel();
    void sound(const std::string& soundField) const;
    void armLoadValues();
    stage::Control& historyButton(const std::string& name) { return panels_.historyPanel().at(name); }

    shell::InfoPage& panels_;
    InfoPageRules rules_;
    InfoPageLink link_;
    class ResultTable;
    // The last results reply read, kept while the grid's rows show it.
    std::shared_ptr<const ResultTable> results_;
    // The last history reply read, kept until its tickets are first asked
    // for (summaryRows_ then holds them); the grid's rows show its tickets
    // from it.
    mutable std::shared_ptr<const SummaryTable> summary_;
    mutable std::vector<SummaryRow> summaryRows_;
    double operatorPoints_ = 0;
    shell::PressGuard presses_;
};

}  // namespace games::common
