#include "games/single_chance/sc_info.h"

#include <memory>
#include <stdexcept>

#include "core/dates.h"
#include "games/common/print_engine.h"
#include "games/single_chance/sc_print.h"
#include "games/single_chance/sc_table.h"
#include "games/single_chance/single_chance_game.h"
#include "shell/fields.h"

namespace games::single_chance {

shell::InfoPageLayout scInfoLayout() {
    shell::InfoPageLayout l;
    l.page = "fortune_info_page";
    l.betDetailsWindow = "fortune_betdetails_window";
    l.rulesPose = 2;
    l.resultKeys = {"result_drawTime", "result_result"};
    l.historyKeys = {"history_TicketID", "history_id",     "history_play",      "history_Win",
                     "history_Claim",    "history_result", "history_draw_Time", "history_Ticket_Time"};
    l.reportKeys = {"fortune_report_date1", "fortune_report_date2", "fortune_report_sale",
                    "fortune_report_win",   "fortune_report_comi",  "fortune_report_ntp"};
    l.betDetailsKeys = {"fortune_betposition", "fortune_betamount"};
    l.pageGrids = {shell::GridText::Format1, shell::GridText::Format1};
    l.betDetailsGrid = {shell::GridText::Format1, shell::GridText::Format1};
    l.pickHandlers = {"findDate1", "find_fortunesummary_Datee", "find_fortunesummary_Datee1", "findDatee",
                      "findDatee1"};
    return l;
}

common::InfoPageRules scInfoRules() {
    common::InfoPageRules r;
    r.gameId = table::kGameId;
    r.layout = scInfoLayout();
    r.resultDateSeparator = "-";
    r.summaryShape = common::SummaryShape::ParallelLists;
    r.resultText = common::resultWithBonus;
    r.closeText = "Place Your Bets.";
    r.reprintHidesNotice = true;
    r.claimCancelFollowBoard = true;
    r.summaryClearsMessage = false;
    r.resultTabEmptiesGrid = false;
    return r;
}

common::AfterSaleRules scAfterSaleRules() {
    common::AfterSaleRules r;
    r.gameId = table::kGameId;
    r.takeBalanceKey = "balance";
    r.claimAllBalanceKey = "credit";
    r.cancelBalanceKey = "balance";
    r.takeIdBeforeDev = false;
    r.claimOk = common::Tell::everywhere("Win Added Successfully");
    r.claimRefused = {true, true, true};
    r.claimAllOk = common::Tell::everywhere("Win Added Successfully");
    r.claimAllRefused = {true, true, true};
    r.cancelOk = common::Tell::onPage("Ticket Cancelled Successfully");
    r.cancelFailed = {"Ticket Cancel failed.", " Ticket Cancel failed.", "Ticket Cancel failed."};
    r.reprintOk = common::Tell::onPage("Ticket Reprinted Successfully");
    r.reprintFailed = common::Tell::onPage(" Ticket Reprint failed !");
    r.noTicketText = "Specify your ticket id";
    r.reprintPrintsAlways = true;
    r.reprintClearsMessage = false;
    r.detailsClearsMessage = false;
    r.claimPageErrorEndsHandling = true;
    r.betPositionKey = "fortune_betposition";
    r.betAmountKey = "fortune_betamount";
    return r;
}

std::vector<std::pair<std::string, std::string>> scDetailRows(const core::Json& reply) {
    std::vector<std::pair<std::string, std::string>> rows;
    auto it = reply.find("play_details");
    if (it == reply.end() || !it->is_array()) return rows;
    for (std::size_t d = 0; d < 10 && d < it->size(); ++d) {
        const auto& stake = (*it)[d];
        if (!common::stakeCounts(stake)) continue;
        rows.emplace_back("Singles : " + std::to_string(d), common::stakeText(stake));
    }
    return rows;
}

struct ScInfo {
    explicit ScInfo(SingleChanceGame& game)
        : panels(game.terminal(), scInfoLayout()), engine(game.terminal().platform.printer) {}
    shell::InfoPage panels;
    common::PrintEngine engine;
    std::unique_ptr<common::InfoPage> page;
    std::unique_ptr<common::AfterSale> sale;
};

namespace {

ScInfo& state(SingleChanceGame& game) {
    if (!game.infoState()) throw std::logic_error("the information page is not built");
    return *game.infoState();
}

void post(SingleChanceGame& game, const std::string& op, const core::FormFields& fields, shell::ApiHandlers h) {
    game.terminal().server.post(op, core::QueryForm::Token, fields, std::move(h));
}

// A clip of that name that the page builder did not make (a bare
// placeholder) gives way to the built page.
void dropPlaceholder(stage::Control& root, const std::string& name, const std::string& mark) {
    if (auto* c = root.child(name); c && !c->child(mark)) root.remove(name);
}

}  // namespace

void buildInfoControls(SingleChanceGame& game) {
    auto& root = game.root();
    dropPlaceholder(root, "fortune_info_page", "info_result");
    dropPlaceholder(root, "fortune_betdetails_window", "result_grid");
    auto info = std::make_shared<ScInfo>(game);
    info->panels.build(root);
    auto& app = game.terminal();

    common::InfoPageLink pageLink;
    pageLink.post = [&game](const std::string& op, const core::FormFields& f, shell::ApiHandlers h) {
        post(game, op, f, std::move(h));
    };
    pageLink.startupDate = [&app] { return shell::startupDateText(app); };
    pageLink.gameMessage = [&game](const std::string& t) { game.setInfo(t); };
    pageLink.totals = common::SalesTotalsRef::of(app);
    info->page = std::make_unique<common::InfoPage>(info->panels, scInfoRules(), pageLink);

    common::AfterSaleLink saleLink;
    saleLink.post = pageLink.post;
    saleLink.uid = [&app] { return core::shortestDecimal(app.uid); };
    saleLink.dev = app.dev;
    saleLink.balance = &app.game_balance;
    saleLink.boardTotal = [&game] { return game.totalBet(); };
    saleLink.showBalance = [&game] { game.showBalance(); };
    saleLink.gameMessage = [&game](const std::string& t) { game.setInfo(t); };
    saleLink.printOn = [&game] { return game.printOn(); };
    saleLink.exitGame = [&game](const std::string& why) { game.closeGame(why); };
    saleLink.purchaseInFlight = [&game] { return game.purchase().inFlight; };
    ScInfo* s = info.get();
    saleLink.printClaim = [s, &app](const core::Json& r) { return s->engine.print(scClaimTicketOf(r, app.agent_id)); };
    saleLink.printCancel = [s, &app](const core::Json& r) {
        return s->engine.print(scCancelTicketOf(r, app.agent_id));
    };
    saleLink.printReprint = [s, &app](const core::Json& r) {
        return s->engine.print(scPurchaseTicketOf(r, app.agent_id, app.game_count));
    };
    saleLink.detailRows = scDetailRows;
    saleLink.betDetailsWindow = info->panels.betDetails();
    info->sale = std::make_unique<common::AfterSale>(*info->page, scAfterSaleRules(), saleLink);
    info->page->actions.printReport = [s, &app] {
        // A report that fails to print is reported nowhere.
        s->engine.print(scSalesReport(app.agent_id, app.rprt_fromDate, app.rprt_toDate, app.rprt_salePoint,
                                      app.rprt_winPoint, app.rprt_comnPoint, app.rprt_ntpPoint));
    };
    game.infoState() = std::move(info);
}

namespace {

// The info button and the claim box on the game screen.
void armGameButtons(SingleChanceGame& game, ScInfo& s, bool open) {
    auto& root = game.root();
    auto* info = root.find("fortune_info_btn");
    auto* claim = root.find("claim_btn");
    if (open) {
        if (info) info->on(stage::Event::Press, "display_info_gamehistory_fn", [&s] { s.page->openHistory(); });
        if (claim)
            claim->on(stage::Event::Press, "qrz_mainWinClaim_fn", [&game, &s] {
                if (auto* field = game.root().find("claim_txt")) s.sale->claimBox(*field);
            });
    } else {
        if (info) info->off(stage::Event::Press, "display_info_gamehistory_fn");
        if (claim) claim->off(stage::Event::Press, "qrz_mainWinClaim_fn");
    }
}

}  // namespace

void setupInfo(SingleChanceGame& game) {
    auto& s = state(game);
    s.page->setup();
    s.panels.setColumns(game.terminal());
    s.sale->setup();
    // The history claim and cancel follow the board; the info button and
    // the claim box are armed at entry whatever the board.
    s.page->setBettingOpen(game.bettingOpen());
    armGameButtons(game, s, true);
}

void armInfoBetting(SingleChanceGame& game, bool open) {
    auto& s = state(game);
    s.page->setBettingOpen(open);
    armGameButtons(game, s, open);
}

void removeCalendars(SingleChanceGame& game) { state(game).page->teardownPickers(); }

void registerInfoFields(SingleChanceGame& game, shell::FieldRegistry& fields) {
    SingleChanceGame* g = &game;
    auto list = [g](auto pick) {
        return [g, pick]() {
            core::Json out = core::Json::array();
            if (g->infoState()) pick(*g->infoState()->page, out);
            return out;
        };
    };
    auto results = [&](const char* name, std::string common::ResultRow::*m) {
        fields.add(name, std::function<core::Json()>(list([m](common::InfoPage& p, core::Json& out) {
                       for (auto& r : p.resultRows()) out.push_back(r.*m);
                   })));
    };
    results("fortune_result_time", &common::ResultRow::drawTime);
    results("fortune_result_result", &common::ResultRow::result);
    auto summary = [&](const char* name, auto m) {
        fields.add(name, std::function<core::Json()>(list([m](common::InfoPage& p, core::Json& out) {
                       for (auto& r : p.summaryRows()) out.push_back(r.*m);
                   })));
    };
    summary("fortune_history_id", &common::SummaryRow::ticketId);
    summary("fortune_game_play", &common::SummaryRow::drawNumber);
    summary("fortune_history_play", &common::SummaryRow::play);
    summary("fortune_history_win", &common::SummaryRow::win);
    summary("fortune_history_claim", &common::SummaryRow::claim);
    summary("fortune_history_result", &common::SummaryRow::result);
    summary("fortune_history_ticket_time", &common::SummaryRow::ticketTime);
    summary("fortune_history_draw_time", &common::SummaryRow::drawTime);
}

common::InfoPage& infoPage(SingleChanceGame& game) { return *state(game).page; }
common::AfterSale& afterSale(SingleChanceGame& game) { return *state(game).sale; }

}  // namespace games::single_chance
