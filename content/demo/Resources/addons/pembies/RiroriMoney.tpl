{
  "name": "RiroriMoney", "active": false,
  "components": [
    {"type": "AwakeNote", "fields": {"text": "money counter"}},
    {"type": "RiroriMoney", "fields": {
      "m_MoneySecond": {"ref": "DrawControl/MoneySecond"},
      "m_MoneyAll": {"ref": "DrawControl/MoneyAll"}}}
  ],
  "children": [
    {"name": "DrawControl", "position": [0, 300, 0],
     "components": [{"type": "UiPanel", "fields": {"depth": 40}}],
     "children": [
       {"name": "MoneyAll", "position": [0, 0, 0], "children": [
         {"name": "ICON", "position": [-70, 0, 0],
          "components": [{"type": "UiSprite", "fields": {"atlas": {"asset": "ui/demo"}, "spriteName": "dot", "width": 24, "height": 24, "depth": 1}}]},
         {"name": "TEXT",
          "components": [{"type": "UiLabel", "fields": {"text": "0", "font": {"asset": "ui/demo-font"}, "width": 120, "height": 32, "depth": 2}}]}]},
       {"name": "MoneySecond", "position": [0, -36, 0], "children": [
         {"name": "TEXT",
          "components": [{"type": "UiLabel", "fields": {"text": "0/min", "font": {"asset": "ui/demo-font"}, "width": 120, "height": 24, "depth": 2}}]}]}
     ]}
  ]
}
