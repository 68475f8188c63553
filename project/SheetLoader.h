#pragma once

#include "project/Sheet.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace brevol {

// Stores the cells of a file being read into a sheet, row after row. For a
// large file the storing runs on a thread of its own, so that reading the
// file and filling the sheet share the machine's cores; the cells travel in
// batches of bounded size, at most a few of them on the way at once, so the
// memory beyond the sheet's own stays small. Stored batches come back to be
// filled again, so their buffers are not fresh memory each time.
//
// The sheet belongs to the loader from construction until finish() returns:
// the caller keeps its own count of rows and columns meanwhile.
class SheetLoader
{
public:
    SheetLoader(Sheet& sheet, bool onThread);
    ~SheetLoader();
    SheetLoader(const SheetLoader&) = delete;
    SheetLoader& operator=(const SheetLoader&) = delete;

    // The sheet has at least this many rows, or columns, before the next cell.
    void growTo(int rows, int columns);
    // Room for `rows` handles in the column, to be made before its next cell.
    void reserveRows(int column, int rows);
    void addCell(int row, int column, std::string_view text);

    // Stores what is on the way and gives the sheet back; throws what storing
    // threw (such as std::bad_alloc).
    void finish();

private:
    struct Cell
    {
        int row;
        int column;
        std::uint32_t length;
    };
    struct Reservation
    {
        int column;
        int rows;
    };
    struct Batch
    {
        int rows = 0;
        int columns = 0;
        std::vector<Reservation> reservations;
        std::vector<Cell> cells;
        std::string text;
    };

    void send();
    void store(const Batch& batch);
    void work();
    void stop();

    Sheet& m_sheet;
    bool m_onThread;
    Batch m_filling;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Batch> m_queue;
    std::vector<Batch> m_spare; // stored batches, kept for their memory
    bool m_closed = false;
    std::exception_ptr m_failure;
    std::thread m_worker;
};

} // namespace brevol
