#include "app/ColumnWidths.h"

#include "app/ProgramFolder.h"
#include "app/RecordFile.h"

#include <string_view>

namespace {

// The spelling of the magic texts is that of the files already written; it stays.
constexpr std::string_view kEventColumnsMagic = "EVVisualAtributes";
constexpr std::string_view kManagerColumnsMagic = "FPMVisualAtributes";

template <std::size_t N>
void ReadFloats(CRecordReader& in, std::array<float, N>& values)
{
    for (float& value : values)
        in.Float(value);
}

template <std::size_t N>
void ReadInts(CRecordReader& in, std::array<std::int32_t, N>& values)
{
    for (std::int32_t& value : values)
        in.Int32(value);
}

template <std::size_t N>
void WriteFloats(CRecordWriter& out, const std::array<float, N>& values)
{
    for (float value : values)
        out.Float(value);
}

template <std::size_t N>
void WriteInts(CRecordWriter& out, const std::array<std::int32_t, N>& values)
{
    for (std::int32_t value : values)
        out.Int32(value);
}

// Both files: the record is replaced only by a file read in full, and reset to the defaults
// otherwise.
template <typename Columns, typename ReadValues>
bool LoadColumns(Columns& columns, const QString& path, std::string_view magic, ReadValues readValues)
{
    CRecordReader in(path);
    in.Magic(magic);
    Columns read;
    readValues(in, read);
    columns = in.Ok() ? read : Columns{};
    return in.Ok();
}

template <typename Columns, typename WriteValues>
bool SaveColumns(Columns& columns, const QString& path, std::string_view magic, WriteValues writeValues)
{
    CRecordWriter out(path);
    if (!out.IsOpen())
        return false;
    out.Magic(magic);
    if (!out.Ok()) {
        columns = Columns{};
        return false;
    }
    writeValues(out, columns);
    return out.Commit() == SmallFileWrite::Written;
}

QString ProgramFileOf(const char* name) { return ProgramFile(QString::fromLatin1(name)); }

} // namespace

bool LoadEventColumns(EventColumns& columns) { return LoadEventColumns(columns, ProgramFileOf(kEventColumnsFileName)); }

bool LoadEventColumns(EventColumns& columns, const QString& path)
{
    return LoadColumns(columns, path, kEventColumnsMagic, [](CRecordReader& in, EventColumns& read) {
        ReadFloats(in, read.widths);
        ReadInts(in, read.storedValues);
    });
}

bool SaveEventColumns(EventColumns& columns)
{
    return SaveEventColumns(columns, ProgramFileOf(kEventColumnsFileName));
}

bool SaveEventColumns(EventColumns& columns, const QString& path)
{
    return SaveColumns(columns, path, kEventColumnsMagic, [](CRecordWriter& out, const EventColumns& values) {
        WriteFloats(out, values.widths);
        WriteInts(out, values.storedValues);
    });
}

bool LoadManagerColumns(ManagerColumns& columns)
{
    return LoadManagerColumns(columns, ProgramFileOf(kManagerColumnsFileName));
}

bool LoadManagerColumns(ManagerColumns& columns, const QString& path)
{
    return LoadColumns(columns, path, kManagerColumnsMagic, [](CRecordReader& in, ManagerColumns& read) {
        ReadFloats(in, read.fingerprintWidths);
        ReadFloats(in, read.personWidths);
        ReadInts(in, read.storedValues);
    });
}

bool SaveManagerColumns(ManagerColumns& columns)
{
    return SaveManagerColumns(columns, ProgramFileOf(kManagerColumnsFileName));
}

bool SaveManagerColumns(ManagerColumns& columns, const QString& path)
{
    return SaveColumns(columns, path, kManagerColumnsMagic, [](CRecordWriter& out, const ManagerColumns& values) {
        WriteFloats(out, values.fingerprintWidths);
        WriteFloats(out, values.personWidths);
        WriteInts(out, values.storedValues);
    });
}
