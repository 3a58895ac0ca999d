/*
 * Opens its own SQLite connection to a file, bypassing the store. Queries go through Column, and
 * Number and Text reduce its result to the first row, while Exec runs statements whose results are
 * not needed. SQL errors are recorded as non-fatal test failures, so the calling test goes on with
 * an empty or -1 result.
 */
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Plain SQLite access to a save file, to check what really is on disk
// and to build files the store did not write.
class RawDatabase {
public:
    explicit RawDatabase(const std::filesystem::path& file) {
        // A missing file is created, so a wrong path shows up as an empty database rather than a
        // failed open. SQLite normally hands back a handle even on failure, which the destructor
        // still has to close.
        if (sqlite3_open_v2(file.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            ADD_FAILURE() << "cannot open " << file << ": " << sqlite3_errmsg(_db);
    }
    ~RawDatabase() { sqlite3_close(_db); }
    // A copy would close the same handle a second time.
    RawDatabase(const RawDatabase&) = delete;
    RawDatabase& operator=(const RawDatabase&) = delete;

    void Exec(const std::string& sql) {
        char* message = nullptr;
        if (sqlite3_exec(_db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK)
            ADD_FAILURE() << sql << ": " << (message ? message : "?");
        sqlite3_free(message);
    }

    std::int64_t Number(const std::string& sql) {
        const std::vector<std::string> rows = Column(sql);
        // -1 stands for no rows, which a count(*) can never give. Text that is not a number makes
        // stoll throw.
        return rows.empty() ? -1 : std::stoll(rows.front());
    }

    std::string Text(const std::string& sql) {
        const std::vector<std::string> rows = Column(sql);
        return rows.empty() ? std::string() : rows.front();
    }

    // The first column of every row, as the exact bytes stored.
    std::vector<std::string> Column(const std::string& sql) {
        std::vector<std::string> rows;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(_db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(_db);
            return rows;
        }
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            // The length is passed explicitly so that bytes after an embedded zero are kept. A
            // NULL value becomes an empty string.
            rows.emplace_back(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)));
        }
        sqlite3_finalize(statement);
        return rows;
    }

private:
    sqlite3* _db = nullptr;
};
