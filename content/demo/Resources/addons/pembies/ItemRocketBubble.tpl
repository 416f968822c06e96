{
  "components": [{"type": "ItemBubbleHandler"}],
  "children": [
    {"name": "BBL", "components": [{"type": "UiSprite", "fields": {"atlas": {"asset": "ui/puzzle"}, "spriteName": "BBL-WATERBALLOON", "width": 32, "height": 32, "depth": 11}}]},
    {"name": "key", "components": [{"type": "UiSprite", "fields": {"atlas": {"asset": "ui/puzzle"}, "spriteName": "ITEM-ROCKET", "width": 20, "height": 20, "depth": 13}}]}
  ]
}
