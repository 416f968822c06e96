{
  "name": "ItemSlot",
  "components": [
    {"type": "UiSprite", "fields": {"atlas": {"asset": "ui/puzzle"}, "spriteName": "BBL-ITEM-BOMB", "width": 48, "height": 48, "depth": 20}},
    {"type": "ItemStateHandler"}
  ],
  "children": [
    {"name": "ADD", "position": [18, -18, 0], "components": [{"type": "UiSprite", "fields": {"atlas": {"asset": "ui/puzzle"}, "spriteName": "BBL-RANDOM", "width": 16, "height": 16, "depth": 22}}]},
    {"name": "COUNT", "position": [18, -18, 0], "components": [{"type": "UiLabel", "fields": {"text": "0", "font": {"asset": "ui/demo-font"}, "width": 24, "height": 16, "depth": 23}}]},
    {"name": "UNLIMIT", "position": [18, 18, 0], "components": [{"type": "UiSprite", "fields": {"atlas": {"asset": "ui/puzzle"}, "spriteName": "BBL-ITEM-RAINBOW", "width": 16, "height": 16, "depth": 22}}]},
    {"name": "LOCK", "components": [{"type": "UiSprite", "fields": {"atlas": {"asset": "ui/puzzle"}, "spriteName": "WOOD-BLOCK", "width": 32, "height": 32, "depth": 24}}]},
    {"name": "POP", "children": [
      {"name": "GLOW", "components": [{"type": "UiSprite", "fields": {"atlas": {"asset": "ui/puzzle"}, "spriteName": "BBL-YELLOW", "width": 56, "height": 56, "depth": 19}}]}
    ]}
  ]
}
