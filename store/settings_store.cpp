/*
 * Stores a tree of named, typed values in two SQLite tables: a key is a row pointing at its
 * parent's row, and a value is a row pointing at its key. Opening a RegistryKey on a store opens
 * the connection, takes the write lock, checks or creates the tables and walks the path down to
 * one row id, which later reads and writes use. A subkey borrows its parent's connection, so one
 * commit or rollback at the top settles the work of both. The store's keyOpen_ flag is raised
 * while such a connection exists, and release() lowers it. SQLite failures become exceptions here,
 * with an unreadable database kept apart from other errors by its own type.
 */
#include "store/settings_store.h"

#include "platform/device_names.h"
#include "platform/error.h"
#include "platform/user_folders.h"

#include <sqlite3.h>

#include <array>
#include <cstdlib>
#include <map>
#include <string_view>
#include <system_error>
#include <utility>

namespace tg {
namespace {

namespace fs = std::filesystem;

// Stored in the file as user_version. SQLite reports 0 for a database that never set it, and
// checkSchema reads 0 as "no store yet", so this must stay above 0.
constexpr int kSchemaVersion = 1;
// The busy message prints this divided by 1000 in whole numbers (5000 gives 5), so a value that is
// not whole seconds would be reported rounded down.
constexpr int kBusyTimeoutMs = 5000;
// The same id is written as a literal 1 in the CHECK of keys, in createSchema's INSERT and in
// checkSchema's count; the four must agree.
constexpr std::int64_t kRootKey = 1;

// Names compare with NOCASE like registry names. Types are stored as the
// registry's own codes, so someone reading the file with sqlite3 recognises them,
// and the CHECK keeps each type's data in the one shape the readers expect.
constexpr std::array kSchema = {
    "CREATE TABLE keys ("
    "id INTEGER PRIMARY KEY, "
    "parent INTEGER REFERENCES keys(id) ON DELETE CASCADE, "
    "name TEXT NOT NULL COLLATE NOCASE, "
    "UNIQUE (parent, name), "
    "CHECK ((id = 1) = (parent IS NULL)))",
    "CREATE TABLE key_values ("
    "key INTEGER NOT NULL REFERENCES keys(id) ON DELETE CASCADE, "
    "name TEXT NOT NULL COLLATE NOCASE, "
    "type INTEGER NOT NULL, "
    "data BLOB NOT NULL, "
    "PRIMARY KEY (key, name), "
    "CHECK ((type = 4 AND typeof(data) = 'integer' AND data BETWEEN -2147483648 AND 2147483647) "
    "OR (type = 3 AND typeof(data) = 'blob') "
    "OR (type IN (1, 2) AND typeof(data) = 'text')))",
};

// These numbers are stored in existing files and repeated in the CHECK of key_values, so they
// cannot be renumbered without making saved values unreadable. typeFromCode must stay the exact
// inverse.
std::int64_t typeCode(ValueType type)
{
    switch (type) {
    case ValueType::String: return 1;
    case ValueType::ExpandString: return 2;
    case ValueType::Binary: return 3;
    case ValueType::DWord: return 4;
    }
    throw Error("Unknown settings value type " + std::to_string(static_cast<int>(type)));
}

ValueType typeFromCode(std::int64_t code)
{
    switch (code) {
    case 1: return ValueType::String;
    case 2: return ValueType::ExpandString;
    case 3: return ValueType::Binary;
    case 4: return ValueType::DWord;
    }
    throw Error("Unknown settings value type code " + std::to_string(code));
}

// The two text types are interchangeable to a reader: require() accepts either one when the other
// is asked for.
bool isText(ValueType type)
{
    return type == ValueType::String || type == ValueType::ExpandString;
}

// What a parent reads in a message about a value of the wrong type.
const char* typeWords(ValueType type)
{
    switch (type) {
    case ValueType::DWord: return "a number";
    case ValueType::Binary: return "binary data";
    case ValueType::String:
    case ValueType::ExpandString: return "text";
    }
    return "an unknown kind of value";
}

std::string storeLabel(const fs::path& file)
{
    return "(settings store " + file.string() + ")";
}

// Reads the connection's most recent error, so it must run before another call on that connection
// and before it is closed. With no connection, only the general text for rc is available.
std::string sqliteMessage(sqlite3* db, int rc, const fs::path& file)
{
    std::string detail = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (db != nullptr && sqlite3_system_errno(db) != 0)
        detail += " (" + std::generic_category().message(sqlite3_system_errno(db)) + ")";
    const std::string name = file.string();
    // The low byte is the primary code; extended codes add detail above it. SQLITE_BUSY_SNAPSHOT,
    // for example, is 517, and 517 & 0xff is 5, which is SQLITE_BUSY.
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return "The settings store " + name + " is in use by another program (perhaps another copy of "
               "Tilegrove) and stayed busy for " + std::to_string(kBusyTimeoutMs / 1000) + " seconds";
    case SQLITE_NOTADB: return "The file " + name + " is not a Tilegrove settings store: it is not an SQLite database";
    case SQLITE_CORRUPT: return "The settings store " + name + " is damaged: " + detail;
    case SQLITE_FULL: return "The settings store " + name + " cannot grow: the disk is full";
    case SQLITE_CANTOPEN: return "The settings store " + name + " cannot be opened: " + detail;
    case SQLITE_READONLY: return "The settings store " + name + " cannot be written: " + detail;
    default: return "The settings store " + name + " cannot be used: " + detail;
    }
}

// Throws the error of an SQLite result: a file that is no readable database is a DamagedStoreError.
[[noreturn]] void throwSqliteError(sqlite3* db, int rc, const fs::path& file)
{
    const int primary = rc & 0xff;
    if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT)
        throw DamagedStoreError(sqliteMessage(db, rc, file));
    throw Error(sqliteMessage(db, rc, file));
}

// Opens the file's connection; nothing is left open when it fails.
sqlite3* openConnection(const fs::path& file, int flags)
{
    // SQLite usually hands back a connection even when opening fails. It holds the error text and
    // still has to be closed.
    sqlite3* db = nullptr;
    // SQLite takes file names in UTF-8, which a path's string() is on both systems.
    const int rc = sqlite3_open_v2(file.string().c_str(), &db, flags, nullptr);
    if (rc == SQLITE_OK)
        return db;
    try {
        throwSqliteError(db, rc, file);
    } catch (...) {
        // Closed only after the message has been built from it; closing first would lose the
        // detail. Closing a null connection does nothing.
        sqlite3_close(db);
        throw;
    }
}


void exec(sqlite3* db, const fs::path& file, const char* sql)
{
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throwSqliteError(db, rc, file);
}

// Compiles the first statement of a zero-terminated text. The caller owns the result and must
// finalize it; on failure there is nothing to finalize.
sqlite3_stmt* prepare(sqlite3* db, const fs::path& file, const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc != SQLITE_OK)
        throwSqliteError(db, rc, file);
    return statement;
}

} // namespace

// Only a regular file (or none yet) is a store: SQLite would open a device or
// a pipe as well, and leave a journal beside it.
void requireRegularStoreFile(const fs::path& file)
{
    std::error_code ec;
    // Links are followed, so a link to a regular file passes and a link to a folder is refused.
    const fs::file_status status = fs::status(file, ec);
    // A missing folder on the way is reported where it would be created.
    if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory)
        throw Error("Cannot look for the settings store " + file.string() + ": " + ec.message());
    if (namesReservedDevice(file))
        throw Error("The settings store " + file.string() + " cannot be opened: it is not a regular file (a device, a pipe or a socket)");
    if (fs::exists(status) && !fs::is_regular_file(status))
        throw Error("The settings store " + file.string() + " cannot be opened: it is " +
                    (fs::is_directory(status) ? "a folder, not a file" : "not a regular file (a device, a pipe or a socket)"));
}

// Statements of one connection, each prepared at its first use and kept for the
// next ones until the connection closes: a load or a save reads or writes
// hundreds of values (the Hall of Fame's 180) with the same few statements.
class KeptStatements {
public:
    // inUse is true from take() until the Statement that borrowed the entry is destroyed.
    struct Kept {
        sqlite3_stmt* statement = nullptr;
        bool inUse = false;
    };

    KeptStatements(sqlite3* db, const fs::path& file) : db_(db), file_(file) {}
    ~KeptStatements()
    {
        for (auto& [sql, kept] : statements_)
            sqlite3_finalize(kept.statement);
    }
    KeptStatements(const KeptStatements&) = delete;
    KeptStatements& operator=(const KeptStatements&) = delete;

    // The statement of `sql`, prepared now if it is the first use; null while it is in use already.
    Kept* take(const char* sql)
    {
        auto found = statements_.find(std::string_view(sql));
        // The statement is compiled before the map gains an entry, so a failed prepare leaves no
        // entry with a null statement behind.
        if (found == statements_.end())
            found = statements_.emplace(sql, Kept{.statement = prepare(db_, file_, sql)}).first;
        // A statement that is part way through its rows cannot be bound again, so a nested use of
        // the same text gets null and the caller compiles its own.
        if (found->second.inUse)
            return nullptr;
        found->second.inUse = true;
        return &found->second;
    }

private:
    sqlite3* db_;
    // A reference, so the path must outlive this object; RegistryKey passes the one held by its
    // store.
    const fs::path& file_;
    // Keyed by the SQL text, not by its address. Map entries do not move when others are added, so
    // the Kept pointers given out stay valid.
    std::map<std::string, Kept, std::less<>> statements_;
};

namespace {

// One use of a compiled statement: bind the parameters, step through the rows, read the columns.
// It either owns the statement and finalizes it, or borrows a kept one and returns it ready for
// the next use. Parameters count from 1 and columns from 0.
class Statement {
public:
    Statement(sqlite3* db, const fs::path& file, const char* sql) : db_(db), file_(file), stmt_(prepare(db, file, sql)) {}
    // The connection's kept statement of `sql`, given back reset; one of its own while that one is in use.
    Statement(sqlite3* db, const fs::path& file, const char* sql, KeptStatements& keptStatements)
        : db_(db), file_(file), kept_(keptStatements.take(sql))
    {
        stmt_ = kept_ != nullptr ? kept_->statement : prepare(db, file, sql);
    }
    ~Statement()
    {
        if (kept_ == nullptr) {
            sqlite3_finalize(stmt_);
            return;
        }
        // The result is ignored because reset repeats the error of the last step, which step() has
        // already thrown. Clearing the bindings drops SQLite's copies of the text and blobs and
        // stops the next use from inheriting an old value.
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
        kept_->inUse = false;
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, std::int64_t value) { return check(sqlite3_bind_int64(stmt_, index, value)); }
    Statement& bind(int index, std::string_view text)
    {
        // The length is passed, so zero characters inside the text are kept, and SQLITE_TRANSIENT
        // makes SQLite copy it, so the caller's string may end before the step. A null pointer
        // would bind NULL; callers pass std::string contents, whose pointer is not null.
        return check(sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
    }
    Statement& bindBlob(int index, std::span<const std::uint8_t> bytes)
    {
        // A null pointer would bind NULL instead of an empty blob.
        if (bytes.empty())
            return check(sqlite3_bind_zeroblob(stmt_, index, 0));
        return check(sqlite3_bind_blob64(stmt_, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT));
    }

    // True while there is a row to read.
    bool step()
    {
        // An INSERT or DELETE without rows to return does its work in this one call and gives
        // false. A row that breaks a CHECK, UNIQUE or foreign key rule is thrown from here.
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        throwSqliteError(db_, rc, file_);
    }

    bool isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
    std::int64_t integer(int column) const { return sqlite3_column_int64(stmt_, column); }
    std::string text(int column) const
    {
        // The text is fetched before its size, because fetching may convert the value and change
        // the byte count. The copy is needed since the pointer dies with the next step or reset.
        const auto* chars = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        const int size = sqlite3_column_bytes(stmt_, column);
        return chars != nullptr ? std::string(chars, static_cast<std::size_t>(size)) : std::string();
    }
    std::vector<std::uint8_t> blob(int column) const
    {
        // SQLite returns a null pointer for an empty blob, so null here becomes an empty vector,
        // matching what bindBlob stores for one.
        const auto* bytes = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, column));
        const int size = sqlite3_column_bytes(stmt_, column);
        return bytes != nullptr ? std::vector<std::uint8_t>(bytes, bytes + size) : std::vector<std::uint8_t>();
    }

private:
    Statement& check(int rc)
    {
        if (rc != SQLITE_OK)
            throwSqliteError(db_, rc, file_);
        return *this;
    }

    sqlite3* db_;
    const fs::path& file_;
    // Null when stmt_ belongs to this object; the destructor decides between finalizing and giving
    // back by this alone.
    KeptStatements::Kept* kept_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
};

// One row of SQLite's own catalogue. Indexes that SQLite makes for UNIQUE and PRIMARY KEY have no
// SQL text, hence the optional. Equality compares the text exactly, so even a changed space in
// kSchema makes stores already on disk fail checkSchema.
struct SchemaObject {
    std::string type, name, table;
    std::optional<std::string> sql;
    bool operator==(const SchemaObject&) const = default;
};

std::vector<SchemaObject> schemaOf(sqlite3* db, const fs::path& file)
{
    // Sorting by name makes two lists comparable whatever the order of creation. The tables of
    // kSchema give four rows: keys, key_values and one automatic index for each.
    Statement query(db, file, "SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY name");
    std::vector<SchemaObject> objects;
    while (query.step()) {
        objects.push_back({query.text(0), query.text(1), query.text(2),
                           query.isNull(3) ? std::nullopt : std::optional(query.text(3))});
    }
    return objects;
}

// What a store made by this version holds, as SQLite itself records it, so the
// check of an existing file compares like with like.
const std::vector<SchemaObject>& expectedSchema()
{
    // Built once, in memory, by running kSchema through SQLite. If that throws, the static stays
    // unset and the next call tries again.
    static const std::vector<SchemaObject> schema = [] {
        const fs::path memory = ":memory:";
        sqlite3* db = openConnection(memory, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MEMORY);
        try {
            for (const char* sql : kSchema)
                exec(db, memory, sql);
            // The query inside schemaOf is finalized before it returns, which lets the plain close
            // below succeed.
            std::vector<SchemaObject> objects = schemaOf(db, memory);
            sqlite3_close(db);
            return objects;
        } catch (...) {
            sqlite3_close(db);
            throw;
        }
    }();
    return schema;
}

// A path as a message quotes it: a very long one is cut after its start.
std::string quotedPath(const std::string& path)
{
    // A path of 60 bytes is shown whole; one of 61 is cut to 60 and gets the dots.
    constexpr std::size_t shown = 60;
    return "\"" + (path.size() > shown ? path.substr(0, shown) + "..." : path) + "\"";
}

// "Software\Vantorel" finds its backslash at 8, gives "Software", restarts at 9 and ends with
// "Vantorel". An empty path gives no parts and so means the starting key itself, while a leading,
// trailing or doubled backslash throws.
std::vector<std::string> splitKeyPath(const std::string& path)
{
    std::vector<std::string> parts;
    if (path.empty())
        return parts;
    if (path.size() > maxKeyPathLength)
        throw Error("The settings key path " + quotedPath(path) + " is too long: " + std::to_string(path.size()) +
                    " characters where at most " + std::to_string(maxKeyPathLength) + " are allowed");
    std::size_t start = 0;
    while (true) {
        const std::size_t end = path.find('\\', start);
        std::string part = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part.empty())
            throw Error("The settings key path \"" + path + "\" is not valid: it has an empty name between backslashes");
        parts.push_back(std::move(part));
        // Tested after the name is added, so 32 names pass and the 33rd throws.
        if (parts.size() > maxKeyDepth)
            throw Error("The settings key path " + quotedPath(path) + " is too deep: more than " +
                        std::to_string(maxKeyDepth) + " levels");
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

std::string missingKeyMessage(const std::string& path, const fs::path& file)
{
    // The top level has a row as soon as the tables exist, so an empty path is missing only when
    // the file is absent or has no tables yet.
    if (path.empty())
        return "The settings store " + file.string() + " holds no settings yet";
    return "The settings key " + path + " is missing " + storeLabel(file);
}

// The key `name` directly below `parent`, with its stored spelling.
std::optional<std::pair<std::int64_t, std::string>> findChild(sqlite3* db, const fs::path& file, std::int64_t parent,
                                                              const std::string& name)
{
    // The column's NOCASE collation makes this comparison ignore ASCII case, so "software" finds
    // "Software", and UNIQUE (parent, name) means there is at most one row.
    Statement find(db, file, "SELECT id, name FROM keys WHERE parent = ? AND name = ?");
    find.bind(1, parent).bind(2, name);
    if (!find.step())
        return std::nullopt;
    return std::pair(find.integer(0), find.text(1));
}

std::int64_t queryInteger(sqlite3* db, const fs::path& file, const char* sql)
{
    Statement query(db, file, sql);
    query.step();
    return query.integer(0);
}

// Checks the file is a store of ours, or empty. Returns whether it holds the schema.
bool checkSchema(sqlite3* db, const fs::path& file)
{
    // Callers have already begun a transaction, so the version, the tables and the top-level row
    // are read from one state of the file.
    const std::int64_t version = queryInteger(db, file, "PRAGMA user_version");
    const std::vector<SchemaObject> schema = schemaOf(db, file);
    // A file of zero bytes also reads as version 0 with no tables, and so counts as a store still
    // to be made.
    if (version == 0 && schema.empty())
        return false;
    const std::string name = file.string();
    if (version == 0)
        throw Error("The file " + name + " is not a Tilegrove settings store: it is a database of another program");
    // Tested before the tables are compared, because a later version may have other tables. It is
    // a plain Error, so such a store is not taken for a damaged one.
    if (version > kSchemaVersion)
        throw Error("The settings store " + name + " was written by a newer version of Tilegrove (store version " +
                    std::to_string(version) + "; this version reads " + std::to_string(kSchemaVersion) + ")");
    // Only a negative version can still differ at this point. The count runs last, once the tables
    // are known to match, so keys exists when it is queried. One extra object, such as an added
    // index, is enough to fail the comparison.
    if (version != kSchemaVersion || schema != expectedSchema() ||
        queryInteger(db, file, "SELECT count(*) FROM keys WHERE id = 1 AND parent IS NULL") != 1)
        throw DamagedStoreError("The settings store " + name + " is damaged: its tables are not the ones Tilegrove makes");
    return true;
}

// Runs inside the opening key's transaction, so tables, top-level row and version appear together
// or not at all. The top level gets an empty name because the column refuses NULL.
void createSchema(sqlite3* db, const fs::path& file)
{
    for (const char* sql : kSchema)
        exec(db, file, sql);
    exec(db, file, "INSERT INTO keys (id, parent, name) VALUES (1, NULL, '')");
    exec(db, file, ("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str());
}

} // namespace

SettingsStore::SettingsStore(std::filesystem::path file) : file_(std::move(file)) {}

std::filesystem::path SettingsStore::defaultPath()
{
    return userSettingsFile();
}

void SettingsStore::checkReadable()
{
    if (keyOpen_)
        throw Error("The settings store " + file_.string() + " cannot be checked while one of its keys is open");
    requireRegularStoreFile(file_);
    std::error_code ec;
    // Other lookup failures have already been thrown by requireRegularStoreFile, so false here
    // means that there is no file.
    if (!fs::exists(file_, ec))
        return;
    // Read-write without create: a journal left by an interrupted save is
    // rolled back first, as any key's opening would.
    sqlite3* db = openConnection(file_, SQLITE_OPEN_READWRITE);
    try {
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        // A plain BEGIN takes no lock until the first read and then a shared one, which keeps the
        // schema check and the page check on the same state.
        exec(db, file_, "BEGIN");
        // The returned false for an empty file is ignored on purpose of the rule that such a file
        // passes.
        checkSchema(db, file_);
        // Every page is read: a file cut short or overwritten in the middle shows here,
        // not as a value that silently reads as missing later.
        std::string verdict;
        {
            // The argument 1 stops the check at the first problem; a sound file gives the single
            // row "ok". The enclosing block finalizes the statement before COMMIT.
            Statement check(db, file_, "PRAGMA quick_check(1)");
            verdict = check.step() ? check.text(0) : std::string("no answer");
        }
        if (verdict != "ok")
            throw DamagedStoreError("The settings store " + file_.string() + " is damaged: " + verdict);
        exec(db, file_, "COMMIT");
    } catch (...) {
        // Closing also discards the open transaction.
        sqlite3_close_v2(db);
        throw;
    }
    sqlite3_close_v2(db);
}

RegistryKey::RegistryKey(SettingsStore& store, const std::string& path, bool create) : store_(store)
{
    // The path is split first, so an invalid one throws before any folder or file is made.
    const std::vector<std::string> parts = splitKeyPath(path);
    const fs::path& file = store_.file();
    // Without this test a second connection from the same program would wait the full timeout for
    // the first key's lock, then report the store as in use by another program.
    if (store_.keyOpen_)
        throw Error("The settings key " + (path.empty() ? std::string("at the top level") : path) +
                    " cannot be opened while another key of the same store is open " + storeLabel(file));

    requireRegularStoreFile(file);
    std::error_code ec;
    const bool exists = fs::exists(file, ec);
    if (ec)
        throw Error("Cannot look for the settings store " + file.string() + ": " + ec.message());
    if (!exists && !create)
        throw Error(missingKeyMessage(path, file));
    if (create && !file.parent_path().empty()) {
        fs::create_directories(file.parent_path(), ec);
        if (ec)
            throw Error("Cannot create the folder " + file.parent_path().string() + " for the settings store: " +
                        ec.message());
    }

    // Without the create flag, a file that vanished since the test above is an error and is not
    // made anew.
    db_ = openConnection(file, SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0));
    store_.keyOpen_ = true;
    try {
        keptStatements_ = std::make_unique<KeptStatements>(db_, file);
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
        // Deleting a key removes what is below it through the cascades.
        exec(db_, file, "PRAGMA foreign_keys = ON");
        exec(db_, file, "BEGIN IMMEDIATE");
        if (!checkSchema(db_, file)) {
            if (!create)
                throw Error(missingKeyMessage(path, file));
            createSchema(db_, file);
        }
        id_ = kRootKey;
        openPath(parts, create, path);
    } catch (...) {
        // The destructor does not run when a constructor throws, so the connection, the
        // transaction and keyOpen_ have to be undone here.
        release();
        throw;
    }
}

RegistryKey::RegistryKey(RegistryKey& parent, const std::string& subkeyPath, bool create)
    : store_(parent.store_), parent_(&parent)
{
    const std::vector<std::string> parts = splitKeyPath(subkeyPath);
    // A parent 30 names deep with a subkey path of 3 names gives 33 and is refused, although the
    // subkey path alone would pass.
    const std::string fullPath = parent.path_.empty() ? subkeyPath : parent.path_ + "\\" + subkeyPath;
    // The bounds hold for the whole path, wherever it was opened from.
    splitKeyPath(fullPath);
    db_ = parent.connection();
    id_ = parent.id_;
    path_ = parent.path_;
    try {
        openPath(parts, create, fullPath);
    } catch (...) {
        // Only the borrowed connection is dropped. Keys that openPath had already inserted stay in
        // the parent's transaction and share its outcome.
        db_ = nullptr;
        throw;
    }
}

// Walks down from id_, one name at a time, and leaves id_ and path_ at the last key reached. With
// only "Software" present, opening "Software\Vantorel" finds the first row and inserts the second
// below it.
void RegistryKey::openPath(const std::vector<std::string>& parts, bool create, const std::string& fullPath)
{
    const fs::path& file = store_.file();
    for (const std::string& part : parts) {
        if (auto child = findChild(db_, file, id_, part)) {
            id_ = child->first;
            // Takes the stored spelling, not the caller's, so path_ reads the same however the key
            // was asked for. No backslash is added below the top level, where path_ is empty.
            path_ += (path_.empty() ? "" : "\\") + child->second;
            continue;
        }
        if (!create)
            throw Error(missingKeyMessage(fullPath, file));
        Statement insert(db_, file, "INSERT INTO keys (parent, name) VALUES (?, ?)");
        insert.bind(1, id_).bind(2, part).step();
        // The id column is the table's row id, so the last inserted row id is the new key's id. It
        // must be read before another insert on this connection.
        id_ = sqlite3_last_insert_rowid(db_);
        path_ += (path_.empty() ? "" : "\\") + part;
    }
}

RegistryKey::~RegistryKey()
{
    release();
}

// Ends the key without saving and throws nothing, so the destructor and the error paths can call
// it. A null db_ marks a key already ended, which makes repeated calls harmless.
void RegistryKey::release()
{
    if (db_ == nullptr)
        return;
    // A subkey's connection and transaction are its parent's.
    if (parent_ != nullptr) {
        db_ = nullptr;
        return;
    }
    // The connection closes only once its statements are finalized.
    keptStatements_.reset();
    // If even the rollback fails, closing the connection still discards the transaction.
    if (sqlite3_get_autocommit(db_) == 0)
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
    db_ = nullptr;
    // Cleared after the connection is closed, so the next key of this store can open.
    store_.keyOpen_ = false;
}

void RegistryKey::close()
{
    if (db_ == nullptr || parent_ != nullptr) {
        release();
        return;
    }
    const int rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        // The message is built before release(), which closes the connection it reads from.
        // release() then rolls back what COMMIT could not save.
        const Error error("Cannot save the settings of " + keyLabel() + ": " + sqliteMessage(db_, rc, store_.file()));
        release();
        throw error;
    }
    // A successful COMMIT puts the connection back in autocommit mode, so release() finds nothing
    // to roll back.
    release();
}

// The gate that the reading and writing methods pass through. It looks into the parent object, so
// that object must outlive the subkey even after being closed.
sqlite3* RegistryKey::connection() const
{
    // A subkey whose parent has ended has no transaction left to work in.
    if (db_ == nullptr || (parent_ != nullptr && parent_->db_ != db_))
        throw Error("The settings key " + keyLabel() + " was already closed " + storeLabel(store_.file()));
    return db_;
}

KeptStatements& RegistryKey::keptStatements() const
{
    connection();
    // Only a key opened directly on the store has kept statements, so a subkey climbs to the top
    // of its chain. The call above throws first if this key has ended.
    const RegistryKey* owner = this;
    while (owner->parent_ != nullptr)
        owner = owner->parent_;
    return *owner->keptStatements_;
}

std::string RegistryKey::keyLabel() const
{
    return path_.empty() ? std::string("the top level") : path_;
}

std::string RegistryKey::describe(const std::string& name) const
{
    return "\"" + name + "\" of " + keyLabel();
}

std::optional<RegistryKey::Value> RegistryKey::fetch(const std::string& name) const
{
    Statement find(connection(), store_.file(), "SELECT type, data FROM key_values WHERE key = ? AND name = ?", keptStatements());
    find.bind(1, id_).bind(2, name);
    if (!find.step())
        return std::nullopt;
    // Only the member that matches the type is filled; the others keep their defaults, so callers
    // look at type before using one.
    Value value{.type = typeFromCode(find.integer(0))};
    switch (value.type) {
    case ValueType::DWord: value.integer = find.integer(1); break;
    case ValueType::Binary: value.bytes = find.blob(1); break;
    case ValueType::String:
    case ValueType::ExpandString: value.text = find.text(1); break;
    }
    return value;
}

// The thrown error carries the key path, the name and the wanted type as well as the message,
// which is what withMendingAdvice takes to name a remedy.
RegistryKey::Value RegistryKey::require(const std::string& name, ValueType wanted) const
{
    std::optional<Value> value = fetch(name);
    if (!value)
        throw SettingValueError("The setting " + describe(name) + " is missing " + storeLabel(store_.file()), path_, name,
                                wanted);
    if (value->type != wanted && !(isText(value->type) && isText(wanted)))
        throw SettingValueError("The setting " + describe(name) + " holds " + typeWords(value->type) + " where " +
                                    typeWords(wanted) + " is expected " + storeLabel(store_.file()),
                                path_, name, wanted);
    return std::move(*value);
}

bool RegistryKey::valueExists(const std::string& name) const
{
    return valueType(name).has_value();
}

std::optional<ValueType> RegistryKey::valueType(const std::string& name) const
{
    // Asks for the type alone, so a large blob is not read just to learn that it exists.
    Statement find(connection(), store_.file(), "SELECT type FROM key_values WHERE key = ? AND name = ?", keptStatements());
    find.bind(1, id_).bind(2, name);
    if (!find.step())
        return std::nullopt;
    return typeFromCode(find.integer(0));
}

std::int32_t RegistryKey::readInteger(const std::string& name) const
{
    // The cast loses nothing, because the table's CHECK keeps numbers between -2147483648 and
    // 2147483647.
    return static_cast<std::int32_t>(require(name, ValueType::DWord).integer);
}

bool RegistryKey::readBool(const std::string& name) const
{
    return require(name, ValueType::DWord).integer != 0;
}

std::vector<std::uint8_t> RegistryKey::readBinary(const std::string& name, std::optional<std::size_t> requiredSize) const
{
    std::vector<std::uint8_t> bytes = require(name, ValueType::Binary).bytes;
    // The size must match exactly; without requiredSize any length passes, including 0.
    if (requiredSize && bytes.size() != *requiredSize)
        throw SettingValueError("The setting " + describe(name) + " holds " + std::to_string(bytes.size()) +
                                    " bytes where " + std::to_string(*requiredSize) + " are expected " +
                                    storeLabel(store_.file()),
                                path_, name, ValueType::Binary);
    return bytes;
}

std::string RegistryKey::readString(const std::string& name) const
{
    std::string text = require(name, ValueType::String).text;
    // Registry strings end at their first zero character, whatever was stored after it.
    if (const std::size_t zero = text.find('\0'); zero != std::string::npos)
        text.resize(zero);
    return text;
}

void RegistryKey::put(const std::string& name, const Value& value)
{
    // On conflict the row is updated rather than replaced, so the name keeps its first spelling.
    Statement upsert(connection(), store_.file(),
                     "INSERT INTO key_values (key, name, type, data) VALUES (?, ?, ?, ?) "
                     "ON CONFLICT (key, name) DO UPDATE SET type = excluded.type, data = excluded.data",
                     keptStatements());
    // The data must be bound as the kind its type code promises: integer for 4, blob for 3, text
    // for 1 and 2. The column converts nothing, so a mismatch breaks the CHECK and the step
    // throws.
    upsert.bind(1, id_).bind(2, name).bind(3, typeCode(value.type));
    switch (value.type) {
    case ValueType::DWord: upsert.bind(4, value.integer); break;
    case ValueType::Binary: upsert.bindBlob(4, value.bytes); break;
    case ValueType::String:
    case ValueType::ExpandString: upsert.bind(4, std::string_view(value.text)); break;
    }
    upsert.step();
}

void RegistryKey::writeInteger(const std::string& name, std::int32_t value)
{
    put(name, Value{.type = ValueType::DWord, .integer = value});
}

void RegistryKey::writeBool(const std::string& name, bool value)
{
    put(name, Value{.type = ValueType::DWord, .integer = value ? 1 : 0});
}

void RegistryKey::writeBinary(const std::string& name, std::span<const std::uint8_t> bytes)
{
    put(name, Value{.type = ValueType::Binary, .bytes = std::vector<std::uint8_t>(bytes.begin(), bytes.end())});
}

// The text is stored whole, including zero characters; the cut at the first one happens in
// readString.
void RegistryKey::writeString(const std::string& name, const std::string& value, ValueType type)
{
    if (type != ValueType::String && type != ValueType::ExpandString)
        throw Error("The setting " + describe(name) + " cannot be saved as text of a non-text type " +
                    storeLabel(store_.file()));
    put(name, Value{.type = type, .text = value});
}

bool RegistryKey::deleteValue(const std::string& name)
{
    Statement remove(connection(), store_.file(), "DELETE FROM key_values WHERE key = ? AND name = ?");
    remove.bind(1, id_).bind(2, name).step();
    // Counts the rows of the DELETE just run, 1 or 0 here, so no other write may come between.
    return sqlite3_changes(connection()) > 0;
}

// Walks with a local id, leaving this key where it is. An empty path has no names to look for and
// gives true.
bool RegistryKey::subkeyExists(const std::string& subkeyPath) const
{
    sqlite3* db = connection();
    std::int64_t id = id_;
    for (const std::string& part : splitKeyPath(subkeyPath)) {
        const auto child = findChild(db, store_.file(), id, part);
        if (!child)
            return false;
        id = child->first;
    }
    return true;
}

bool RegistryKey::deleteKey(const std::string& subkeyPath)
{
    const std::vector<std::string> parts = splitKeyPath(subkeyPath);
    // With no names the walk below would stay at id_ and delete this very key, so an empty path is
    // refused.
    if (parts.empty())
        throw Error("No key below " + keyLabel() + " was named to delete " + storeLabel(store_.file()));
    std::int64_t id = id_;
    for (const std::string& part : parts) {
        const auto child = findChild(connection(), store_.file(), id, part);
        if (!child)
            return false;
        id = child->first;
    }
    // One DELETE is enough, as the cascades take the subkeys and values with it. A RegistryKey
    // still open at or below that key would keep the id of a row that is gone, so end it first.
    Statement remove(connection(), store_.file(), "DELETE FROM keys WHERE id = ?");
    remove.bind(1, id).step();
    return true;
}

// Returns copies, so a caller may delete values while going through the list. The order follows
// the column's NOCASE collation.
std::vector<std::string> RegistryKey::valueNames() const
{
    Statement list(connection(), store_.file(), "SELECT name FROM key_values WHERE key = ? ORDER BY name");
    list.bind(1, id_);
    std::vector<std::string> names;
    while (list.step())
        names.push_back(list.text(0));
    return names;
}

// Lists direct children only; deeper keys need a RegistryKey opened on each child.
std::vector<std::string> RegistryKey::subkeyNames() const
{
    Statement list(connection(), store_.file(), "SELECT name FROM keys WHERE parent = ? ORDER BY name");
    list.bind(1, id_);
    std::vector<std::string> names;
    while (list.step())
        names.push_back(list.text(0));
    return names;
}

} // namespace tg
