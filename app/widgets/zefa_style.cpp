#include "zefa_style.h"

#include "widgets/zefa_palette.h"

#include <QColor>
#include <QQmlFileSelector>
#include <QQuickStyle>

namespace {

void setMaterialDefault(const char *variable, QRgb colour)
{
    qputenv(variable, QColor::fromRgba(colour).name().toLatin1());
}

} // namespace

void ZefaStyle::apply()
{
    QQuickStyle::setStyle(QStringLiteral("Material"));
    // The Material style reads its process-wide defaults from these variables when it is first loaded;
    // they are set here, so nothing from the user's environment changes the look.
    qputenv("QT_QUICK_CONTROLS_MATERIAL_THEME", "Dark");
    setMaterialDefault("QT_QUICK_CONTROLS_MATERIAL_PRIMARY", ZefaColors::accent);
    setMaterialDefault("QT_QUICK_CONTROLS_MATERIAL_ACCENT", ZefaColors::accent);
    setMaterialDefault("QT_QUICK_CONTROLS_MATERIAL_BACKGROUND", ZefaColors::background);
    setMaterialDefault("QT_QUICK_CONTROLS_MATERIAL_FOREGROUND", ZefaColors::text);
}

void ZefaStyle::useOn(QQmlEngine &engine)
{
    new QQmlFileSelector(&engine, &engine); // owned by the engine
}
