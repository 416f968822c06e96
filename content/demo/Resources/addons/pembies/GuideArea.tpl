{
  "components": [{"type": "GuideAreaHandler"}],
  "children": [
    {"name": "BBL", "active": false, "components": [{"type": "WimbLazyTexture", "fields": {"fileUri": "png/WOOD-BLOCK-Alpha", "width": 40, "height": 40, "depth": 12}}]},
    {"name": "BBL-00", "components": [{"type": "UiSprite", "fields": {"atlas": {"asset": "ui/guide"}, "spriteName": "GUIDE-RING", "width": 80, "height": 72, "depth": 12}}]},
    {"name": "Empty", "active": false, "components": [{"type": "UiSprite", "fields": {"atlas": {"asset": "ui/guide"}, "spriteName": "GUIDE-EMPTY", "width": 16, "height": 16, "depth": 12}}]}
  ]
}
