// The layouts' names, as the settings and the command line spell them.
#include "display/MapLayout.h"

QString layoutSettingValue(LayoutKind kind)
{
    return kind == LayoutKind::Airy ? QStringLiteral("airy") : QStringLiteral("classic");
}

std::optional<LayoutKind> layoutFromName(const QString &name)
{
    if (name == QLatin1String("classic"))
        return LayoutKind::Classic;
    if (name == QLatin1String("airy"))
        return LayoutKind::Airy;
    return std::nullopt;
}

LayoutKind layoutFromSetting(const QString &value)
{
    return layoutFromName(value).value_or(LayoutKind::Classic);
}
