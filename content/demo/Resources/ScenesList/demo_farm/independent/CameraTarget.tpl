{
  "name": "CameraTarget",
  "children": [
    {"name": "MapCamera",
     "components": [
       {"type": "OrthographicCamera", "fields": {"orthographicSize": 1}},
       {"type": "Gestures", "fields": {"m_Camera": {"ref": "MapCamera"}}}
     ]},
    {"name": "MapParent",
     "components": [{"type": "AwakeNote", "fields": {"text": "farm map parent"}}]},
    {"name": "Windmill", "position": [0, 0.5],
     "components": [
       {"type": "SpriteRenderer", "fields": {"atlas": {"asset": "ui/demo"}, "spriteName": "windmill-0"}},
       {"type": "Animator"},
       {"type": "Kestrel.SpriteAnim", "fields": {"m_DefaultAnim": {"asset": "SpritesList/windmill"}}}
     ]}
  ]
}
