{
  "name": "WaitCooldown",
  "components": [{"type": "WaitProgress"}],
  "children": [
    {"name": "progress",
     "components": [{"type": "SpriteRenderer", "fields": {
       "atlas": {"asset": "ui/demo"}, "spriteName": "dot", "sharedMaterials": [{"asset": "ui/demo-effect"}]}}]}
  ]
}
