// The UI's script libraries, installed into the script runtime: the module "Qvix" as the
// first registration, the class "LuaCSFrame" as registration 8, and the scroll classes and
// module "ScrollSurface", "ScrollView", "ScrollObjects", "ScrollEndless" as registrations 15
// to 18 (ui/scroll/LuaToScroll.h), the widget classes as registrations 9 to 14, 19 and 20
// with the widget rows of the scene-object class (ui/script/LuaToWidgets.h), the modules
// "WimbPopup" and "BlockFlowing" as registrations 24 and 29, and the bodies of the
// scene-object tween rows (SceneObjectTweens). The program calls
// Install before the runtime starts (tests too: the runtime's Reset removes them).
#pragma once

namespace UiScriptApi {

void Install();

}  // namespace UiScriptApi
