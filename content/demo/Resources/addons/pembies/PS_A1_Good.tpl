{
  "components": [{"type": "Zirk_COMPLIMENT", "fields": {"playOnAwake": false}}],
  "children": [
    {"name": "TEXT", "components": [{"type": "WimbLazyTexture", "fields": {"fileUri": "png/PS-COMPLIMENT", "width": 64, "height": 24, "depth": 40}}]}
  ]
}
