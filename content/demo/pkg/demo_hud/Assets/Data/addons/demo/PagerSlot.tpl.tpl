{
  "name": "PagerSlot",
  "layer": 11,
  "components": [
    {"type": "UiSprite", "fields": {"width": 200, "height": 70, "color": [0.4, 0.7, 0.9, 1]}},
    {"type": "ScrollSurface", "fields": {"m_addon": "demo_slot"}}
  ]
}
