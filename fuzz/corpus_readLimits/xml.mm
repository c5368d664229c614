<map>
<node TEXT="a" b='c'><![CDATA[x]]><!-- y --></node></map>
