// The galleries of the search benchmarks: the real templates of fvc2002-db1b, impressions 1 to
// 7 of each finger, repeated under new FPIDs; the probe is an impression 8, so its finger is
// enrolled but the probe itself is not.
#include "Gallery.h"

#include "SharedPrints.h"
#include "db/FingerprintDatabase.h"
#include "db/TemplateColumns.h"
#include "image/GIA.h"
#include "image/ImageFile.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

namespace {

constexpr const char* kProbeName = "101_8";
constexpr char kFirstProbeImpression = '8';

// The blobs a sample's Store hands to the database.
class CCapturedTemplate final : public ITemplateBinding {
public:
    bool WriteTemplate(std::int32_t, const StoredTemplate& stored) override
    {
        captured = stored;
        return true;
    }
    bool ReadTemplate(std::int32_t, StoredTemplate&) override { return false; }
    bool ReadLegacyTemplate(std::int32_t, Blob&) override { return false; }
    StoredTemplate captured;
};

} // namespace


const std::vector<Print>& Prints()
{
    static const std::vector<Print> prints = [] {
        std::vector<Print> out;
        for (const auto& file : SharedPrintFiles("fvc2002-db1b")) {
            CGIA image;
            LoadImageFile(file.string(), image);
            auto sample = std::make_unique<CFingerSample>();
            if (!sample->Extract(image, kSourceFile))
                continue;
            out.push_back({file.stem().string(), std::move(sample)});
        }
        return out;
    }();
    return prints;
}

std::vector<const Print*> GalleryPrints()
{
    std::vector<const Print*> stored;
    for (const Print& print : Prints())
        if (print.name.back() < kFirstProbeImpression)
            stored.push_back(&print);
    return stored;
}

const CFingerSample* Probe()
{
    for (const Print& print : Prints())
        if (print.name == kProbeName)
            return print.sample.get();
    return nullptr;
}

bool FillGallery(CFingerprintDatabase& db, std::int32_t perid, std::int64_t size)
{
    const std::vector<const Print*> prints = GalleryPrints();
    std::vector<StoredTemplate> templates;
    for (const Print* print : prints) {
        CCapturedTemplate capture;
        if (!print->sample->Store(&capture, 0))
            return false;
        templates.push_back(capture.captured);
    }
    QSqlDatabase connection = db.Connection();
    if (!connection.transaction())
        return false;
    QSqlQuery row(connection);
    QSqlQuery stored(connection);
    bool ok = row.prepare(QStringLiteral(
                  "insert into Fingerprints (FPID, PERID, FPDESC, HAND, FINGER) values (?, ?, ?, ?, ?)")) &&
              stored.prepare(QStringLiteral("insert into datafp4 (fpid, fpdata, fpclass, g) values (?, ?, ?, ?)"));
    for (std::int64_t i = 0; ok && i < size; ++i) {
        const auto fpid = static_cast<std::int32_t>(i + 1);
        const auto which = static_cast<std::size_t>(i) % prints.size();
        const StoredTemplate& t = templates[which];
        row.addBindValue(fpid);
        row.addBindValue(perid);
        row.addBindValue(QString::fromStdString(prints[which]->name));
        row.addBindValue(static_cast<std::int32_t>(which / 35 + 1)); // hand 1 or 2
        row.addBindValue(static_cast<std::int32_t>(which / 7 % 5 + 1));
        stored.addBindValue(fpid);
        stored.addBindValue(BlobValue(t.minutiae));
        stored.addBindValue(BlobValue(t.singular));
        stored.addBindValue(t.g.value_or(0));
        ok = row.exec() && stored.exec();
    }
    if (!ok || !connection.commit()) {
        connection.rollback();
        return false;
    }
    // A server that has been running for a while has its statistics; give the new rows theirs.
    if (db.Engine() == SqlEngine::Postgres)
        QSqlQuery(connection).exec(QStringLiteral("ANALYZE"));
    return true;
}

