/*
 * Support for the label print tests: the QR module is started once per process, a demo ERP is
 * built once and its databases copied into each test's own folder, and a printer set writes every
 * sent label page to a PDF file. PdfFilePrinters registers itself through setInstance when built
 * and restores the previous instance when destroyed, so label printing uses it only while it
 * lives. Each queue it opens writes one PDF per sent page. The poppler tools run as child
 * processes, and their output is parsed into page counts, page sizes in millimetres, rendered
 * images and word boxes. decode and darkBoxMm then read rendered pages through zbar and through a
 * bounding box of dark pixels.
 */
#include "tests/labels/LabelTestSupport.h"

#include "qr/facade.h"
#include "tests/support/TestGate.h"
#include "tools/demo-erp/DemoErp.h"

#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QXmlStreamReader>

#include <zbar.h>

namespace labeltest {

void startQrModule()
{
    // A static local initialised by a lambda runs it once per process, even with concurrent
    // callers; later calls only read the flag.
    static const bool started = [] {
        qr::初始化二维码模块();
        return true;
    }();
    (void)started;
}

namespace {

// The demo ERP is built once per process and copied for every test.
QString builtDemo()
{
    // Static, so the one built demo outlives every test; if the build fails, each call returns an
    // empty path and nothing is rebuilt.
    static QTemporaryDir dir;
    static const bool built = dir.isValid() && demoerp::build(dir.path());
    return built ? dir.path() : QString();
}

bool copyDemo(const QString& to)
{
    const QString from = builtDemo();
    if (from.isEmpty())
        return false;
    // Only the .db files are copied; QFile::copy refuses to overwrite an existing target, and any
    // failed copy makes the whole copy fail.
    for (const QString& file : QDir(from).entryList({QStringLiteral("*.db")}, QDir::Files))
        if (!QFile::copy(QDir(from).filePath(file), QDir(to).filePath(file)))
            return false;
    return true;
}

} // namespace

DemoErp::DemoErp()
{
    // Any failure here leaves m_ready false, which tests check through isReady before using the
    // session.
    if (!m_dir.isValid() || !copyDemo(m_dir.path()))
        return;
    if (!session.connectWith({server(), QStringLiteral("sa"), QString(), QString::fromUtf16(demoerp::kAccountSet)}))
        return;
    testGate(session.数据库连接).setTracing(true);
    m_ready = true;
}

QString DemoErp::server() const
{
    return ErpConnection::kEmbeddedPrefix + m_dir.path();
}

bool DemoErp::exec(const QString& sql) const
{
    // A separate connection, made fresh for each call, so helper queries never go through the
    // session under test.
    ErpConnection other(QStringLiteral("labels-helper"));
    RecordSet rs;
    rs.bind(&other);
    // The query runs only if the connection opened; either failure gives false.
    return other.open(server(), QString(), QString(), QString::fromUtf16(demoerp::kAccountSet)) && rs.open(sql);
}

QStringList DemoErp::column(const QString& sql) const
{
    ErpConnection other(QStringLiteral("labels-helper"));
    RecordSet rs;
    rs.bind(&other);
    QStringList out;
    // An empty list also covers a result with no rows, since moveFirst then fails.
    if (!other.open(server(), QString(), QString(), QString::fromUtf16(demoerp::kAccountSet)) || !rs.open(sql)
        || !rs.moveFirst())
        return out;
    // Reads only column 0 of each row, in result order.
    for (int i = 0; i < rs.recordCount(); ++i) {
        QString v;
        rs.readText(0, v);
        out << v;
        rs.moveNext();
    }
    return out;
}

void setBox(QWidget* window, const char* box, const QString& text)
{
    if (auto* edit = window->findChild<QLineEdit*>(QString::fromUtf8(box)))
        edit->setText(text);
    else
        qWarning("no box %s", box);
}

QStringList decode(const QImage& image)
{
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    const int w = grey.width(), h = grey.height();
    // QImage pads each scanline to 4 bytes (width 201 gives 204-byte lines), while zbar's Y800
    // wants w*h tightly packed bytes, so rows are copied one by one.
    QByteArray pixels(qsizetype(w) * h, '\0');
    for (int y = 0; y < h; ++y)
        memcpy(pixels.data() + qsizetype(y) * w, grey.constScanLine(y), size_t(w));
    zbar::zbar_image_scanner_t* scanner = zbar::zbar_image_scanner_create();
    // Every symbology is switched off before QR is switched on, so only QR codes are reported.
    zbar::zbar_image_scanner_set_config(scanner, zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
    zbar::zbar_image_scanner_set_config(scanner, zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
    zbar::zbar_image_t* img = zbar::zbar_image_create();
    zbar::zbar_image_set_format(img, zbar_fourcc('Y', '8', '0', '0'));
    zbar::zbar_image_set_size(img, unsigned(w), unsigned(h));
    // No cleanup handler: pixels owns the bytes and outlives img, which is destroyed before
    // return.
    zbar::zbar_image_set_data(img, pixels.constData(), size_t(pixels.size()), nullptr);
    zbar::zbar_scan_image(scanner, img);
    QStringList found;
    for (const zbar::zbar_symbol_t* s = zbar::zbar_image_first_symbol(img); s; s = zbar::zbar_symbol_next(s))
        found << QString::fromUtf8(zbar::zbar_symbol_get_data(s), int(zbar::zbar_symbol_get_data_length(s)));
    zbar::zbar_image_destroy(img);
    zbar::zbar_image_scanner_destroy(scanner);
    return found;
}

namespace {

class PdfFolderQueue final : public LabelQueue {
public:
    // m_job starts at 0 in every queue opened, so each run numbers its files from job 0.
    PdfFolderQueue(int dpi, std::function<QString(int)> fileFor) : m_dpi(dpi), m_fileFor(std::move(fileFor)) { }
    int dpi() const override { return m_dpi; }
    // Every page size is accepted.
    Problem check(const QSizeF&) override { return Problem::None; }
    Problem send(const LabelPage& page) override
    {
        QFile file(m_fileFor(m_job++));
        // A failed open or write reports NotSent, but the job number is still used up.
        return file.open(QIODevice::WriteOnly) && page.writePdf(file) ? Problem::None : Problem::NotSent;
    }

private:
    int m_dpi;
    std::function<QString(int)> m_fileFor;
    int m_job = 0;
};

} // namespace

PdfFilePrinters::PdfFilePrinters(const QString& folder, int dpi, std::function<QString(int job)> fileFor)
    : m_dpi(dpi)
    , m_fileFor(std::move(fileFor))
    , m_previous(setInstance(this))
{
    // Default naming is one-based: job 0 is written to label-1.pdf.
    if (!m_fileFor)
        m_fileFor = [folder](int job) { return QDir(folder).filePath(QStringLiteral("label-%1.pdf").arg(job + 1)); };
}

PdfFilePrinters::~PdfFilePrinters()
{
    setInstance(m_previous);
}

bool PdfFilePrinters::isInstalled(const QString& printer) const
{
    // Any non-empty printer name counts as installed.
    return !printer.isEmpty();
}

std::unique_ptr<LabelQueue> PdfFilePrinters::open(const QString&) const
{
    return std::make_unique<PdfFolderQueue>(m_dpi, m_fileFor);
}

QString run(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    // A timeout after 60 s, a crash or a non-zero exit gives an empty string, so the callers'
    // patterns find no match.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

int pageCount(const QString& pdf)
{
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(run(QStringLiteral("pdfinfo"), {pdf}));
    // -1 when pdfinfo failed or printed no Pages line.
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QSizeF pageSizeMm(const QString& pdf)
{
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts"))
                                          .match(run(QStringLiteral("pdfinfo"), {pdf}));
    if (!m.hasMatch())
        return {};
    // PDF points are 1/72 inch: 170.079 pt × 25.4 / 72 gives 60.0 mm.
    return {m.captured(1).toDouble() * 25.4 / 72, m.captured(2).toDouble() * 25.4 / 72};
}

QImage render(const QString& pdf, int dpi)
{
    QTemporaryDir dir;
    const QString stem = dir.filePath(QStringLiteral("page"));
    // Anti-aliasing is off for text and vectors so pixels stay black or white; -singlefile names
    // the first page stem.png with no page-number suffix.
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
         QStringLiteral("1"), QStringLiteral("-singlefile"), QStringLiteral("-aa"), QStringLiteral("no"),
         QStringLiteral("-aaVector"), QStringLiteral("no"), QStringLiteral("-png"), pdf, stem});
    // A null image when pdftoppm failed and no file exists.
    return QImage(stem + QStringLiteral(".png"));
}

QList<Word> words(const QString& pdf)
{
    // -bbox prints HTML whose word elements carry their boxes in points; "-" sends it to standard
    // output.
    const QString html = run(QStringLiteral("pdftotext"),
                             {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                              QStringLiteral("1"), pdf, QStringLiteral("-")});
    QList<Word> out;
    QXmlStreamReader xml(html);
    const double mm = 25.4 / 72;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("word")) {
            const auto a = xml.attributes();
            const QRectF box(
                QPointF(a.value(QLatin1String("xMin")).toDouble() * mm, a.value(QLatin1String("yMin")).toDouble() * mm),
                QPointF(a.value(QLatin1String("xMax")).toDouble() * mm,
                        a.value(QLatin1String("yMax")).toDouble() * mm));
            out.append({xml.readElementText(), box});
        }
    }
    return out;
}

QRectF darkBoxMm(const QImage& page, int dpi, double maxXmm)
{
    const QImage grey = page.convertToFormat(QImage::Format_Grayscale8);
    // Columns at or beyond maxXmm are ignored: 30.5 mm at 203 dpi gives int(243.8), so 243 columns
    // are scanned.
    const int maxX = int(std::min<double>(grey.width(), maxXmm * dpi / 25.4));
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* line = grey.constScanLine(y);
        for (int x = 0; x < maxX; ++x) {
            if (line[x] < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // No pixel darker than 128 gives an empty rectangle.
    if (right < 0)
        return {};
    const double mm = 25.4 / dpi;
    // right + 1 and bottom + 1 make the box cover the last dark pixel; one dark pixel is 25.4 /
    // 203 ≈ 0.125 mm wide.
    return QRectF(QPointF(left * mm, top * mm), QPointF((right + 1) * mm, (bottom + 1) * mm));
}

} // namespace labeltest
