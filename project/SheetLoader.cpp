/*
 * Feeds cells from the reader into the sheet, either directly or through a worker thread. On the
 * thread path, growTo, reserveRows and addCell fill m_filling, and send queues it once it holds
 * 65536 cells or 512 KiB of text. work stores the queued batches in order and returns their
 * emptied buffers to m_spare. A worker failure is kept in m_failure and rethrown by the next send
 * or by finish, which also drains and joins the worker.
 */
#include "project/SheetLoader.h"

#include <algorithm>

namespace brevol {

namespace {

constexpr std::size_t kBatchCells = 1 << 16;
constexpr std::size_t kBatchTextBytes = 1 << 19;
constexpr std::size_t kBatchesOnTheWay = 4;

} // namespace

SheetLoader::SheetLoader(Sheet& sheet, bool onThread) : m_sheet(sheet), m_onThread(onThread)
{
    if (m_onThread) {
        // Only the thread path starts a worker; on the other path stop() finds nothing to join.
        m_worker = std::thread([this] { work(); });
    }
}

SheetLoader::~SheetLoader()
{
    stop();
}

void SheetLoader::growTo(int rows, int columns)
{
    if (!m_onThread) {
        m_sheet.setRowCount(std::max(rows, m_sheet.rowCount()));
        m_sheet.setColumnCount(std::max(columns, m_sheet.columnCount()));
        return;
    }
    m_filling.rows = std::max(m_filling.rows, rows);
    m_filling.columns = std::max(m_filling.columns, columns);
}

void SheetLoader::reserveRows(int column, int rows)
{
    if (!m_onThread) {
        m_sheet.reserveRows(column, rows);
        return;
    }
    m_filling.reservations.push_back({column, rows});
}

void SheetLoader::addCell(int row, int column, std::string_view text)
{
    if (!m_onThread) {
        m_sheet.loadCellText(row, column, text);
        return;
    }
    m_filling.cells.push_back({row, column, static_cast<std::uint32_t>(text.size())});
    m_filling.text.append(text);
    if (m_filling.cells.size() >= kBatchCells || m_filling.text.size() >= kBatchTextBytes) {
        send();
    }
}

void SheetLoader::finish()
{
    if (m_onThread) {
        send();
        stop();
    }
    if (m_failure) {
        std::rethrow_exception(m_failure);
    }
}

void SheetLoader::send()
{
    std::unique_lock lock(m_mutex);
    // Blocks the reader while four batches are queued; a worker failure also ends the wait.
    m_changed.wait(lock, [this] { return m_queue.size() < kBatchesOnTheWay || m_failure; });
    if (m_failure) {
        lock.unlock();
        stop();
        std::rethrow_exception(m_failure);
    }
    // Sizes carry into the next batch, so each batch holds the running maxima. store takes the
    // max, so repeating them is harmless.
    const int rows = m_filling.rows;
    const int columns = m_filling.columns;
    m_queue.push_back(std::move(m_filling));
    if (m_spare.empty()) {
        m_filling = Batch();
        m_filling.cells.reserve(kBatchCells);
    } else {
        m_filling = std::move(m_spare.back());
        m_spare.pop_back();
    }
    m_filling.rows = rows;
    m_filling.columns = columns;
    lock.unlock();
    m_changed.notify_all();
}

void SheetLoader::store(const Batch& batch)
{
    m_sheet.setRowCount(std::max(batch.rows, m_sheet.rowCount()));
    m_sheet.setColumnCount(std::max(batch.columns, m_sheet.columnCount()));
    for (const Reservation& reservation : batch.reservations) {
        m_sheet.reserveRows(reservation.column, reservation.rows);
    }
    // Texts lie back to back in batch.text; `at` walks them by each cell's length.
    std::size_t at = 0;
    for (const Cell& cell : batch.cells) {
        m_sheet.loadCellText(cell.row, cell.column,
                             std::string_view(batch.text).substr(at, cell.length));
        at += cell.length;
    }
}

void SheetLoader::work()
{
    for (;;) {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_queue.empty() || m_closed; });
        // An empty queue here means the loader was closed. Batches queued before stop() are still
        // stored first.
        if (m_queue.empty()) {
            return;
        }
        Batch batch = std::move(m_queue.front());
        m_queue.pop_front();
        lock.unlock();
        // Wakes a send() that is waiting for room.
        m_changed.notify_all();
        try {
            store(batch);
            // Cleared, not freed, so the buffers keep their capacity for the next batch.
            batch.reservations.clear();
            batch.cells.clear();
            batch.text.clear();
            lock.lock();
            m_spare.push_back(std::move(batch));
            lock.unlock();
        } catch (...) {
            if (!lock.owns_lock()) {
                lock.lock();
            }
            m_failure = std::current_exception();
            // Pending batches are dropped; the next send() or finish() rethrows the failure.
            m_queue.clear();
            lock.unlock();
            m_changed.notify_all();
            return;
        }
    }
}

void SheetLoader::stop()
{
    if (!m_worker.joinable()) {
        return;
    }
    {
        const std::lock_guard lock(m_mutex);
        m_closed = true;
    }
    m_changed.notify_all();
    m_worker.join();
}

} // namespace brevol
