/*
 * Registers the canvas with the scene's UiSystem while enabled and keeps the serial that
 * registration returns.
 */
#include "platform/ui/Canvas.h"

#include "platform/core/Scene.h"
#include "platform/ui/UiSystem.h"

namespace Ostrel::Platform {

void Canvas::OnEnable() { serial = scene().Module<UiSystem>().AddCanvas(*this); }

void Canvas::OnDisable()
{
    if (auto* ui = scene().FindModule<UiSystem>()) ui->RemoveCanvas(*this);
}

} // namespace Ostrel::Platform
