#pragma once
// The betting board of a ticket game as a plain model: the positions with
// their cap, least chip and group; the chips of each position in the order
// they were placed; named lines of positions; the repeat memory; the board
// operations. Stakes are taken off the shown balance as they are placed and
// given back as they are removed; every balance and total is kept to the
// cent. The controls only show the board: a view routine of the game draws
// a position each time the model reports a change of it.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/random.h"

namespace games::common {

struct Position {
    double cap = 0;      // the most the position takes
    double minimum = 0;  // the least chip it takes (0: any)
    int group = 0;       // the board it belongs to (a game with several boards numbers them)
};

// What happened to a position, for its view.
enum class BoardChange {
    Placed,      // a chip (or several) placed
    Removed,     // a chip or the whole stake given back
    Multiplied,  // doubled or tripled
    Restored,    // put back from the repeat memory
    Emptied,     // emptied by a reset or a clear
};

// Which stakes a multiply (x2, x3) raises. A stake v is raised to factor x v
// when it is at least leastStake (and above 0), factor x v stays within the
// cap, and (factor - 1) x v is within the balance at that moment.
struct MultiplyRule {
    double factor = 2;
    double leastStake = 0;
    // Stakes above this are left as they are (0: only the cap limits).
    double mostStake = 0;
    // The balance must cover (factor - 1) x the whole total before anything
    // is raised; otherwise nothing happens.
    bool wholeTotalCovered = false;
    // Above 0: the balance must be above this many times the whole total,
    // and the total above 0, before anything is raised (a balance of
    // exactly that much does nothing).
    double balanceAboveTotals = 0;
    // The order the positions are visited in (empty: board order).
    std::vector<int> order{};
};

class Board {
public:
    explicit Board(double& balance) : balance_(balance) {}

    // The positions in board order.
    void define(std::vector<Position> positions);
    // A named line (a row, a column, odd, even): positions in the order a
    // press on it fills them.
    void defineLine(const std::string& name, std::vector<int> positions);

    int size() const { return static_cast<int>(pos_.size()); }
    const Position& position(int i) const { return pos_.at(static_cast<std::size_t>(i)); }
    const std::vector<int>& line(const std::string& name) const;
    std::vector<int> group(int g) const;

    double stake(int i) const;
    const std::vector<double>& chips(int i) const;
    // Every stake in board order; or only those of one group.
    std::vector<double> stakes() const;
    std::vector<double> stakes(int group) const;
    double total() const { return total_; }
    double total(int group) const;
    double balance() const { return balance_; }

    double chip = 1;  // the chip in use

    // A chip of `amount` fits position i: the balance covers it, it is not
    // below the position's least chip, and the stake stays within the cap.
    bool fits(int i, double amount) const;
    // One chip of the chip in use (or of `amount`) on position i when it
    // fits; false when it does not.
    bool place(int i);
    bool place(int i, double amount);
    // One chip on each of these positions that it fits, in order, each
    // tested against the balance as it falls; the number placed.
    int placeOnEach(const std::vector<int>& positions);
    int placeLine(const std::string& name) { return placeOnEach(line(name)); }
    // Gives back the last chip placed on position i; false when it is empty.
    bool removeLast(int i);
    // Gives back the whole stake of position i; false when it is empty.
    bool removeAll(int i);
    // Every stake (of one group) back to the balance; false when there was none.
    bool clear();
    bool clear(int group);
    // Empties the board without giving the stakes back (they were bought, or
    // the draw is over).
    void empty();
    bool multiply(const MultiplyRule& rule);
    // A random pick's draw: n distinct candidates drawn uniformly (index =
    // whole part of a uniform fraction x the candidates left), in the order
    // drawn. The pick places its chips on them; a pick that gives the stakes
    // back first clears before.
    static std::vector<int> draw(int n, std::vector<int> candidates, core::Random& random);

    // The repeat memory: the stakes as they were bought.
    void snapshot();
    double previousTotal() const { return previousTotal_; }
    double remembered(int i) const;
    void forget();
    // Puts the repeat memory back on an empty board when the balance covers
    // it; false otherwise (nothing changes).
    bool restore();

    // Runs for every position whose stake changed, with what happened.
    std::function<void(int position, BoardChange change)> changed;

private:
    void setStake(int i, double v);
    void report(int i, BoardChange c) const;
    void debit(double amount);
    void credit(double amount);

    double& balance_;
    std::vector<Position> pos_;
    std::vector<std::vector<double>> chips_;
    std::vector<double> stakes_;
    std::vector<double> rebet_;
    std::map<std::string, std::vector<int>> lines_;
    double total_ = 0;
    double previousTotal_ = 0;
};

// The forms the servers take a ticket's stakes in.
// A JSON array of the numbers without blanks: [0,2,0,5].
std::string jsonArrayText(const std::vector<double>& stakes);
// The numbers joined by commas without blanks: 0,2,0,5.
std::string commaList(const std::vector<double>& stakes);
// A JSON object of named lists: {"andar":[0,1],"bahar":[2,0]}.
std::string jsonObjectOfLists(const std::vector<std::pair<std::string, std::vector<double>>>& lists);

}  // namespace games::common
