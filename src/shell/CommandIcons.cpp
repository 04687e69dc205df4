#include "shell/CommandIcons.h"

#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <utility>

using namespace Qt::StringLiterals;

// The resources live in a static library: without this their registration
// would be dropped by the linker.
static void initIconResources()
{
    Q_INIT_RESOURCE(icons);
}

namespace {

QString resourcePath(QStringView name)
{
    static const bool registered = (initIconResources(), true);
    Q_UNUSED(registered);
    return u":/icons/"_s + name.toString() + u".svg"_s;
}

// Names from the freedesktop icon naming list; the rest have no standard
// counterpart and always use our own.
const QHash<QString, QString> &themeNames()
{
    static const QHash<QString, QString> names{
        {u"file-new"_s, u"document-new"_s},
        {u"file-open"_s, u"document-open"_s},
        {u"file-save"_s, u"document-save"_s},
        {u"file-save-as"_s, u"document-save-as"_s},
        {u"print"_s, u"document-print"_s},
        {u"edit-cut"_s, u"edit-cut"_s},
        {u"edit-copy"_s, u"edit-copy"_s},
        {u"edit-paste"_s, u"edit-paste"_s},
        {u"edit-find"_s, u"edit-find"_s},
        {u"edit-replace"_s, u"edit-find-replace"_s},
        {u"text-undo"_s, u"edit-undo"_s},
        {u"text-redo"_s, u"edit-redo"_s},
        {u"tree-delete"_s, u"edit-delete"_s},
        {u"tree-move-up"_s, u"go-up"_s},
        {u"tree-move-down"_s, u"go-down"_s},
        {u"tree-raise"_s, u"go-previous"_s},
        {u"tree-lower"_s, u"go-next"_s},
        {u"tree-expand"_s, u"list-add"_s},
        {u"tree-collapse"_s, u"list-remove"_s},
        {u"about"_s, u"help-about"_s},
        {u"options"_s, u"preferences-system"_s},
    };
    return names;
}

// The style's disabled variant keeps most of an image's contrast against a
// dark window, so in the black look a disabled button looked enabled. This
// one is grey and faint on any background; the other modes are the theme's
// or the SVG engine's own.
class FadedWhenDisabled : public QIconEngine
{
public:
    explicit FadedWhenDisabled(QIcon icon)
        : m_icon(std::move(icon))
    {
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        if (mode != QIcon::Disabled)
            return m_icon.pixmap(size, 1.0, mode, state);
        QImage image = m_icon.pixmap(size, 1.0, QIcon::Normal, state).toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const int grey = qGray(line[x]);
                line[x] = qRgba(grey, grey, grey, qAlpha(line[x]) * 2 / 5);
            }
        }
        return QPixmap::fromImage(std::move(image));
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap image = pixmap(rect.size() * ratio, mode, state);
        image.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect, image);
    }

    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return m_icon.actualSize(size, mode, state);
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return m_icon.availableSizes(mode, state);
    }

    QString iconName() override { return m_icon.name(); }
    bool isNull() override { return m_icon.isNull(); }
    QString key() const override { return u"FadedWhenDisabled"_s; }
    QIconEngine *clone() const override { return new FadedWhenDisabled(m_icon); }

private:
    QIcon m_icon;
};

} // namespace

QString themeIconName(QStringView name)
{
    return themeNames().value(name.toString());
}

QIcon builtInIcon(QStringView name)
{
    if (name.isEmpty())
        return QIcon();
    const QString path = resourcePath(name);
    return QFile::exists(path) ? QIcon(path) : QIcon();
}

QIcon commandIcon(QStringView name)
{
    const QIcon own = builtInIcon(name);
    if (own.isNull())
        return QIcon();
    const QString themeName = themeIconName(name);
    return QIcon(new FadedWhenDisabled(themeName.isEmpty() ? own : QIcon::fromTheme(themeName, own)));
}

QIcon programIcon()
{
    return QIcon(resourcePath(u"quillory"));
}
