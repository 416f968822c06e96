{
  "components": [{"type": "ItemBubbleHandler"}],
  "children": [
    {"name": "BBL", "components": [{"type": "UiSprite", "fields": {"atlas": {"asset": "ui/puzzle"}, "spriteName": "BBL-ITEM-ROCKET", "width": 32, "height": 32, "depth": 11}}]},
    {"name": "key", "components": [{"type": "UiSprite", "fields": {"atlas": {"asset": "ui/puzzle"}, "spriteName": "ITEM-ROCKET", "width": 20, "height": 20, "depth": 13}}]},
    {"name": "Fire", "components": [{"type": "ParticleSystem", "fields": {"loop": true, "startColor": [1, 0.6, 0.2, 1]}}]}
  ]
}
